import assert from 'node:assert/strict';
import { test } from 'node:test';

import * as model from '../../../web/wordbooks/model/index.js';

const schema = model.COMPLETE_VOCABULARY_SCHEMA;
const sense = (meaning_zh, more) => ({ part_of_speech: 'v.', meaning_zh, ...more });
const entry = (more) => ({ lemma: 'run', ipa_uk: 'rʌn', senses: [sense('跑')], ...more });
const parseEntries = (entries, options) => model.parseCompleteVocabularyJson({ schema, entries }, options);
const pairsOf = ({ items }) => items.map(({ inputText, meaningZh }) => [inputText, meaningZh]);

test('pasted lines are split at the first Chinese character, and bad ones are reported by line', () => {
  const lines = [
    '\uFEFFcarbon  neutrality：碳中和',
    '',
    'Don’t — 不要',
    '123 数字',
    'hello',
    '你好',
    "don't 别",
    `a ${'长'.repeat(1001)}`,
  ];
  const result = model.parsePastedVocabularyPairs(lines.join('\r\n'));
  assert.deepEqual(pairsOf(result), [
    ['carbon neutrality', '碳中和'],
    ["Don't", '不要'],
  ]);
  assert.deepEqual([result.items[0].lexicalType, result.duplicateCount], ['phrase', 1]);
  assert.equal(
    model.describeProblems(result.errors),
    '第 4 行：英文词或词组格式不正确；第 5 行：请按“英文 中文释义”填写；第 6 行：请按“英文 中文释义”填写；第 8 行：词条或释义过长',
  );

  const cut = model.parsePastedVocabularyPairs('a 一\nb 二\nc 三', { maxItems: 2 });
  assert.deepEqual([cut.items.length, model.describeProblems(cut.errors)], [2, '一次最多导入 2 个词条']);
});

test('items that are written out as lines come back as they were', () => {
  const knownItems = [
    { inputText: 'run', meaningZh: 'v. 跑' },
    { inputText: 'run', meaningZh: 'n. 跑步\nn. 连续' },
    { inputText: 'well, well', meaningZh: '（表示惊讶）哎呀' },
    { inputText: 'CPU', meaningZh: 'processor' },
  ];
  const text = model.vocabularyPairLines(knownItems);
  const parse = (lines) => pairsOf(model.parsePastedVocabularyPairs(lines, { knownItems }));
  assert.deepEqual(parse(text), pairsOf({ items: knownItems }));
  assert.deepEqual(parse('run v. 奔跑\nrun out 用完'), [
    ['run', 'v. 奔跑'],
    ['run out', '用完'],
  ]);
});

test('a document with any fault is refused, and the fault is placed', () => {
  const manySenses = (from) => Array.from({ length: 20 }, (_, index) => sense(`义${from + index}`));
  const cases = [
    ['{', '请粘贴有效 JSON 或选择 UTF-8 JSON 文件'],
    ['[]', '此项应为 JSON 对象'],
    ['{"entries":[{"__proto__":{}}]}', 'JSON 含不支持的保留字段'],
    [' '.repeat(model.COMPLETE_VOCABULARY_MAX_BYTES + 1), '文件超过允许大小（最多 5242880 字节）'],
    [{ entries: [entry()] }, `需要格式版本 ${schema}（schema）`],
    [[], '至少需要一个完整词条（entries）'],
    [[entry(), entry({ senses: [sense('to run')] })], '第 2 个词条：需要中文释义（senses[0].meaning_zh）'],
    [[entry({ lemma: 7 })], '第 1 个词条：此字段应为文本（lemma）'],
    [[entry({ lemma: '<b>' })], '第 1 个词条：英文词或词组格式不正确（lemma）'],
    [[entry({ senses: {} })], '第 1 个词条：此字段应为数组（senses）'],
    [[entry({ senses: null })], '第 1 个词条：至少需要一个义项（senses）'],
    [[entry({ review_note: 'a\u0000b' })], '第 1 个词条：文本含不支持的控制字符（review_note）'],
    [
      [entry({ senses: manySenses(0) }), entry({ senses: manySenses(20) })],
      '第 1 个词条：同词合并后资料过多，请精简义项、例句或搭配后导入',
    ],
    [
      [entry({ senses: [sense('一'.repeat(600)), sense('二'.repeat(600))] })],
      '第 1 个词条：合并后的学习释义超过 1000 个字符，请精简后导入',
    ],
  ];
  for (const [input, described] of cases) {
    const { errors, document } = Array.isArray(input)
      ? parseEntries(input)
      : model.parseCompleteVocabularyJson(input);
    assert.deepEqual([model.describeProblems(errors), document], [described, null]);
  }
});

test('entries for one word merge, and differing phonetics move onto their senses', () => {
  const example = { sentence_en: 'They record it.', sentence_zh: '他们记录它。' };
  const { items, warnings, duplicateCount, document } = parseEntries([
    entry({
      lemma: 'record',
      ipa_uk: 'rɪˈkɔːd',
      senses: [sense('记录', { examples: [example] }), sense('记录', { examples: [example] })],
    }),
    entry({
      lemma: 'Record',
      ipa_uk: 'ˈrekɔːd',
      ipa_us: 'ˈrekərd',
      senses: [sense('唱片', { part_of_speech: 'n.' })],
    }),
    entry({ ipa_uk: '', origin: 'ai', source: { page: 3 } }),
  ]);
  const { senses, ipa_us } = items[0].completeEntry;
  assert.deepEqual([items[0].meaningZh, ipa_us, duplicateCount], ['v. 记录\nn. 唱片', 'ˈrekərd', 1]);
  assert.deepEqual(
    senses.map(({ ipa_uk, examples }) => [ipa_uk, examples.length]),
    [
      ['rɪˈkɔːd', 1],
      ['ˈrekɔːd', 0],
    ],
  );
  assert.deepEqual(
    warnings.map(({ message }) => message),
    ['AI 补充内容的材料出处已移除', '缺少音标，导入后待核验', '同词存在不同读音，已保留在各自义项中，请核验'],
  );
  assert.deepEqual(model.parseCompleteVocabularyJson(document, { strictFields: true }).document, document);
});

test("the strict shapes refuse what the lenient one allows, and accept the prompt's own sample", () => {
  const firstError = (entries, generated) =>
    parseEntries(entries, { strictFields: true, generated }).errors[0];
  assert.equal(parseEntries([entry({ extra: 1 })]).errors.length, 0);
  assert.equal(firstError([entry({ extra: 1 })]).path, 'entries[0].extra');
  assert.equal(firstError([entry()], true).message, '缺少必需字段');

  const prompt = model.DEFAULT_COMPLETE_WORDBOOK_PROMPT;
  const sample = prompt.slice(prompt.indexOf('{'), prompt.lastIndexOf('}') + 1);
  const { errors, warnings } = model.parseCompleteVocabularyJson(sample, {
    strictFields: true,
    generated: true,
  });
  assert.deepEqual([...errors, ...warnings], []);

  const envelope = model.completeVocabularyJsonSchema({ envelope: true });
  assert.deepEqual(
    model.validateCompleteVocabularyShape({ schema, entries: [], exhausted: true }, envelope),
    [],
  );
});

test("a match is found by position or by text, and is among its item's candidates once", () => {
  const { items } = model.parsePastedVocabularyPairs('saw 看见\nlook after 照顾\nzork 怪');
  const see = { word_id: 'see', match_type: 'inflection' };
  const results = [
    {
      source_order: 9,
      inputText: 'Look After',
      matchedPhraseId: 'p',
      matched_word_id: 'w',
      matchStatus: 'fuzzy',
    },
    { source_order: 1, matched_word_id: 'saw', match_status: 'EXACT', candidates: [see, see, {}] },
  ];
  assert.deepEqual(
    model
      .normalizePreviewMatches(items, { results })
      .map((item) => [item.matchStatus, item.matchedWordId, item.candidates.map(({ targetId }) => targetId)]),
    [
      ['exact', 'saw', ['saw', 'see']],
      ['manual', null, ['p']],
      ['unmatched', null, []],
    ],
  );
});

test("a stored item keeps its revision's match, and follows its entry only when it had none", () => {
  const cases = [
    [{}, 'unmatched:entry'],
    [{ current_matched_word_id: 'later' }, 'word:later'],
    [{ matchedWordId: 'frozen', currentMatchedPhraseId: 'later' }, 'word:frozen'],
    [{ matched_phrase_id: 'phrase' }, 'phrase:phrase'],
  ];
  for (const [match, identity] of cases) {
    const item = model.toStudyItem({ user_entry_id: 'entry', display_text: 'Zork', ...match });
    assert.equal(`${item.contentType}:${item.contentId}`, identity);
  }
  assert.deepEqual(
    model.normalizeWordbookItems([{ display_text: 'no identity' }, { user_entry_id: 'no text' }]),
    [],
  );
});
