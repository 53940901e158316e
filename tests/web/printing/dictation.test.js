import assert from 'node:assert/strict';
import { randomUUID } from 'node:crypto';
import { test } from 'node:test';
import * as rules from '../../../web/printing/answers/assessment.js';
import * as exporting from '../../../web/printing/dictation-export.js';
import { applyExportArguments } from '../../../web/printing/export/command.js';
import { vocabularyCsv } from '../../../web/printing/export/csv.js';
import { createRanges } from '../../../web/printing/export/ranges.js';
import { spokenMeaningParts } from '../../../web/lib/spoken-text.js';
import { createSources } from '../../../web/printing/export/sources.js';

const TOKEN = 'ab'.repeat(32);
const ADDRESS = `https://example.test/base/functions/v1/dictation-answer?token=${TOKEN}`;

const word = (text, more) => ({ contentType: 'word', contentId: text, word: text, meaning: '释义', ...more });

function sourcesFor(role) {
  const state = { ui: {} };
  const book = { currentBookCode: () => 'cet4', currentBookTitle: () => '四级', ownBook: () => null };
  return createSources({ getState: () => state, saveState() {}, getProfile: () => ({ role }), book });
}

test('an answer address carries a well-formed token over HTTPS, and nothing else', () => {
  assert.equal(
    exporting.buildAccessUrl('https://example.test/base/?a=1#b', ` ${TOKEN.toUpperCase()} `),
    ADDRESS,
  );
  assert.throws(() => exporting.buildAccessUrl('http://example.test', TOKEN), /答案页必须使用 HTTPS/);
  assert.throws(() => exporting.buildAccessUrl('https://example.test', TOKEN.slice(1)), /答案访问令牌无效/);
  assert.throws(() => exporting.buildAccessUrl('https://me:pw@example.test', TOKEN), /答案页地址不安全/);
  for (const unsafe of [
    `${ADDRESS}&a=1`,
    `${ADDRESS}&token=${TOKEN}`,
    `${ADDRESS}#a`,
    ADDRESS.replace('v1', 'v2'),
    '',
  ]) {
    assert.equal(exporting.isSafeAccessUrl(unsafe), false, unsafe);
  }
});

test('a creation time is printed in Beijing time, when it is a real one', () => {
  const cases = {
    '2025-03-01 08:00:00+0800': '2025-03-01 08:00:00（北京时间）',
    '2024-02-29T16:00:00.123456789Z': '2024-03-01 00:00:00（北京时间）',
    '2025-02-30T10:00:00Z': '',
    '2025-13-01T10:00:00Z': '',
    '2025-03-01T24:00:00Z': '',
    '2025-03-01T10:00:00': '',
  };
  for (const [time, printed] of Object.entries(cases))
    assert.equal(exporting.formatCreatedAt(time), printed, time);
});

test('a question names one word or one entry, and an official phrase is neither', () => {
  const entry = word('x', { userEntryId: 'e', rawWord: ' give  up ', userMeaningZh: '放弃' });
  assert.deepEqual(exporting.buildPaperItems([word('a'), entry], 'zh_to_en'), [
    { word_id: 'a', prompt_text: '释义', answer_text: 'a', meaning_snapshot: '释义', display_text: '' },
    {
      user_entry_id: 'e',
      prompt_text: '放弃',
      answer_text: 'give up',
      meaning_snapshot: '放弃',
      display_text: '',
    },
  ]);
  const phrase = word('give up', { contentType: 'phrase' });
  assert.throws(() => exporting.buildPaperItems([entry, phrase], 'en_to_zh'), /第 2 项暂不支持/);
});

test("a rare sense's mark stays off the paper and out of the voice, and every sense stays", () => {
  const rare = word('case', { meaning: 'n. 僻：论据，理由\nn. 情况；案件\nv. 装箱；僻：包住' });
  const [question] = exporting.buildPaperItems([rare], 'zh_to_en');
  assert.equal(question.prompt_text, 'n. 论据；理由；情况；案件 v. 装箱；包住');
  const spoken = spokenMeaningParts('n. 僻：论据，理由\nn. 情况；案件');
  assert.deepEqual(spoken, ['论据', '理由', '情况', '案件']);
  const ordinary = word('remote', { meaning: 'adj. 遥远的；偏僻的\nn. 遥控器' });
  assert.equal(
    exporting.buildPaperItems([ordinary], 'zh_to_en')[0].prompt_text,
    'adj. 遥远的；偏僻的 n. 遥控器',
  );
});

test("today's words follow the book, then those from elsewhere, each once", () => {
  const [a, b, c, other] = ['a', 'b', 'c', 'other'].map((text) => word(text));
  assert.deepEqual(exporting.buildDailyNewSelection([a, b, c], [other, c], [a, { ...c }]), [a, c, other]);
});

test('a range that reaches beyond the book is exported whole or not at all', async () => {
  const entries = Array.from({ length: 250 }, (_, index) => ({ identity: `word:${index}` }));
  for (const range of ['review', 'weak']) {
    let available = 247;
    let loaded = [];
    const services = {
      getOwnerId: () => 'me',
      progress: { allDueProgressEntries: () => entries, allWeakProgressEntries: () => entries },
      studyItems: {
        studyItemsForProgressEntries: () => loaded,
        hydrateProgressStudyItems: async (wanted) => void (loaded = wanted.slice(0, available)),
      },
    };
    const ranges = createRanges(services, sourcesFor('student'));
    await assert.rejects(ranges.prepare(range), /还有 3 个.+词尚未读取，请联网后重试/);
    available = 250;
    assert.equal((await ranges.prepare(range)).length, 250);
  }
});

test('a new selection from the same book starts with all its positions', () => {
  const sources = sourcesFor('teacher');
  const ranges = createRanges({}, sources);
  for (const texts of [['a'], ['a', 'b', 'c']]) {
    sources.setTeacherSource({ coaching: true, code: 'cet4', items: texts.map((text) => word(text)) });
    assert.equal(ranges.itemsOf('all').length, texts.length);
  }
  for (const [rangeStart, rangeEnd, length] of [
    [2, 3, 2],
    [0, 3, 0],
    [3, 2, 0],
    [1, 4, 0],
    [1.5, 3, 0],
  ]) {
    sources.updateDraft({ rangeStart, rangeEnd });
    assert.equal(ranges.itemsOf('all').length, length, `${rangeStart}-${rangeEnd}`);
  }
});

test("the assistant's arguments are refused without touching the draft", () => {
  const cases = [
    ['student', { answerPolicy: 'manual' }, '当前账号不能设置此答案开放方式'],
    ['teacher', { answerPolicy: 'scheduled', openAt: '2020-01-01T08:00' }, '定时开放须指定未来时间'],
    ['teacher', { scope: 'constructor' }, '导出设置无效'],
    ['teacher', { scope: 'custom' }, '导出设置无效'],
    ['teacher', { direction: 'guide' }, '导出设置无效'],
    ['teacher', { format: 'doc' }, '导出设置无效'],
  ];
  for (const [role, args, message] of cases) {
    const sources = sourcesFor(role);
    assert.throws(() => applyExportArguments(sources, { title: '新标题', ...args }), { message });
    assert.equal(sources.draft().title, '四级默写');
  }

  const sources = sourcesFor('teacher');
  sources.setTeacherSource({ coaching: true, code: 'cet4', items: [word('a')] });
  applyExportArguments(sources, { direction: 'answers', outputMode: 'online' });
  assert.deepEqual([sources.printType(), sources.draft().outputMode], ['answers', 'offline']);
});

test('a CSV cell doubles its quotes', () => {
  assert.equal(
    vocabularyCsv([{ word: 'say "hi"', meaning: '问好, 打招呼', stage: '学习中' }]),
    '\uFEFFNo.,Word,Meaning,Stage\r\n1,"say ""hi""","问好, 打招呼","学习中"\r\n',
  );
});

test('a closed or malformed access record shows no answers', () => {
  const row = (sort_order) => ({
    paper_item_id: randomUUID(),
    sort_order,
    prompt_text: 'a',
    answer_text: 'b',
  });
  const open = { status: 'open', paper_id: randomUUID(), items: [row(2), row(1)] };
  assert.deepEqual(
    rules.normalizeAccess(open).items.map(({ sortOrder }) => sortOrder),
    [1, 2],
  );
  for (const status of ['not_open', 'other'])
    assert.deepEqual(rules.normalizeAccess({ ...open, status }).items, []);
  assert.throws(() => rules.normalizeAccess({ ...open, paper_id: '1' }), /试卷标识无效/);
  assert.throws(() => rules.normalizeAccess({ ...open, items: [] }), /试卷没有可显示的题目/);
  assert.throws(
    () => rules.normalizeAccess({ ...open, items: [row(1), { ...row(2), answer_text: ' ' }] }),
    /第 2 题答案数据无效/,
  );
});

test('a wrong mark keeps its type until the item is marked right', () => {
  const after = (...choices) => choices.reduce(rules.markAfter, undefined);
  assert.deepEqual(after('omitted', 'wrong'), { selfCorrect: false, errorType: 'omitted' });
  assert.deepEqual(after('omitted', 'correct', 'wrong'), { selfCorrect: false, errorType: null });
  assert.throws(
    () => rules.buildSubmission([{ paperItemId: 'a', sortOrder: 4 }], new Map()),
    /请完成第 4 题自评/,
  );
});

test('a score is worked out where the server gave none, and stays within bounds', () => {
  const cases = [
    [{ item_count: 8, correct_count: 7 }, '87.5'],
    [{ item_count: 10, correct_count: 1, score_percent: 90 }, '90'],
    [{ score_percent: 140 }, '100'],
    [{ score_percent: 'many' }, '0'],
    [{}, '0'],
  ];
  for (const [result, shown] of cases)
    assert.equal(rules.formatScore(rules.summarizeResult(result).scorePercent), shown);
});

test("a teacher's numbers that make no range say what is wrong with them", async () => {
  const sources = sourcesFor('teacher');
  const ranges = createRanges({}, sources);
  sources.setTeacherSource({ code: 'book', items: ['a', 'b', 'c'].map((text) => word(text)) });
  for (const [rangeStart, rangeEnd, problem] of [
    [2, 3, ''],
    [3, 2, '开始序号不能大于结束序号'],
    [0, 3, '序号须在 1 至 3 之间'],
    [1, 4, '序号须在 1 至 3 之间'],
    [1.5, 3, '开始序号和结束序号须为整数'],
  ]) {
    sources.updateDraft({ rangeStart, rangeEnd });
    assert.equal(ranges.problemOf(), problem, `${rangeStart}-${rangeEnd}`);
  }
  sources.updateDraft({ rangeStart: 3, rangeEnd: 2 });
  await assert.rejects(ranges.prepare('all'), { message: '开始序号不能大于结束序号' });
});
