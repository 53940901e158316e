import assert from 'node:assert/strict';
import { test } from 'node:test';

import { countWords, detectLanguage, parse, parseImport } from '../../../web/articles/import/chapters.js';
import { read } from '../../../web/articles/import/file.js';
import { joinTextItems } from '../../../web/lib/pdf.js';

const MARK = '#!lumaquill-bilingual-v1';
const lines = (...texts) => texts.join('\n');

test('only the most deliberate kind of heading splits a text', () => {
  const cases = [
    [lines('Chapter 3 is long.', 'Text'), []],
    [lines('chapter did not end', 'Text'), []],
    [lines('Chapter 3: is long', 'Text'), ['Chapter 3: is long']],
    [lines('Before', 'CHAPTER IV', 'a', 'Chapter V.', 'b'), ['前言', 'CHAPTER IV', 'Chapter V.']],
    [lines('Chapter 1 Rain', 'a', 'Chapter 7', 'b'), ['Chapter 1 Rain']],
    [lines('\uFEFF## One ##\r', 'Chapter 1: a', '### b', '## Two', 'c'), ['One', 'Two']],
    [lines('第一章节不是标题', '第 2 章（雨）', '甲'), ['前言', '第 2 章（雨）']],
  ];
  for (const [text, titles] of cases) {
    assert.deepEqual(
      parse(text).map(({ title }) => title),
      titles,
      text,
    );
  }
});

test('chapter numbers are understood in every script', () => {
  const numerals = {
    十二: 'XII',
    一二: '12',
    四: 'iv',
    一百零五: 'CV',
    两千壹佰拾: '2110',
    一万二千: '12000',
  };
  for (const [chinese, western] of Object.entries(numerals)) {
    assert.equal(parse(`Chapter ${western}\na`, `第${chinese}章\n甲`).length, 1);
    assert.throws(() => parse(`Chapter ${western}\na`, `第${chinese}一十章\n甲`), /章号不一致/);
  }
});

test('a text whose chapters do not add up is refused', () => {
  const cases = [
    ['##\na', '', 'ARTICLE_CHAPTER_TITLE_EMPTY'],
    ['## A\n\n## B\nb', '', 'ARTICLE_CHAPTER_EMPTY'],
    ['Chapter 2\na\nChapter II\nb', '', 'ARTICLE_CHAPTER_NUMBER_INVALID'],
    ['a\n## A\na\n## B\nb', '## 甲\n甲\n## 乙\n乙', 'ARTICLE_CHAPTER_COUNT_MISMATCH'],
    [lines(MARK, '[P1]', 'EN: a', 'ZH: 甲'), '甲', 'ARTICLE_BILINGUAL_TRANSLATION_CONFLICT'],
  ];
  for (const [content, translation, code] of cases)
    assert.throws(() => parseImport(content, translation), { code });
});

test('alternating languages are separated, and the result parses again', () => {
  const parsed = parseImport(
    lines(
      ...['Chapter 1: Rain', '第一章：雨', 'English', 'EN: It rained.', '译文：下雨了。'],
      ...['Chapter 2: Sun', 'It cleared. 天晴了。', 'We left', '我们用 GPS navigation system 离开了。'],
    ),
  );
  assert.equal(parsed.content, '## Chapter 1: Rain\nIt rained.\n\n## Chapter 2: Sun\nIt cleared.\n\nWe left');
  assert.match(parsed.translation, /^## 第一章：雨\n下雨了。\n\n## Chapter 2: Sun\n天晴了。/);
  assert.equal(parsed.chapters[1].paragraphPairs.length, 2);
  assert.deepEqual(parse(parsed.content, parsed.translation), parsed.chapters);
});

test('soft wraps are undone, and a line without letters is kept', () => {
  const text = lines('1984', 'It was a', 'cold day.', '那是寒冷', '的一天。', '', '42');
  const parsed = parseImport(text, '', { softWraps: true });
  assert.deepEqual(parsed.paragraphPairs, [{ en: '1984 It was a cold day.', zh: '那是寒冷的一天。' }]);
  assert.match(parsed.content, /42$/);
});

test('the bilingual format gives sentence and paragraph pairs', () => {
  const body = ['[P1]', 'EN: A.', 'ZH: 甲。', 'EN: B.', 'ZH: 乙。', '', '[P2]', 'EN: C.', 'ZH: 丙。'];
  const plain = parseImport(lines(MARK, ...body));
  assert.deepEqual([plain.content, plain.translation], ['A. B.\n\nC.', '甲。乙。\n\n丙。']);
  assert.deepEqual(
    [plain.chapters.length, plain.sentencePairs.length, plain.paragraphPairs.length],
    [0, 3, 2],
  );

  const titled = parseImport(lines(MARK, ...body, '## One', ...body));
  assert.deepEqual(
    titled.chapters.map(({ id, title }) => `${id} ${title}`),
    ['chapter-001 前言', 'chapter-002 One'],
  );
});

test('a fault in the bilingual format names its line', () => {
  const cases = [
    [['## A', '[P2]'], '第 3 行：段落编号须从'],
    [['[P1]', 'EN: a', '[P2]'], '第 4 行：EN 原句缺少'],
    [['[P1]', 'EN: a', 'EN: b'], '第 4 行：上一句 EN'],
    [['[P1]', 'ZH: 甲'], '第 3 行：ZH 译文前缺少'],
    [['[P1]', '[P2]'], '第 3 行：段落不能为空'],
    [['## A', '## B'], '第 3 行：“A”没有正文'],
    [['EN: a'], '第 2 行：请先填写'],
    [['[P1]', 'EN:'], '第 3 行：EN 内容不能为空'],
    [['[P1]', 'stray'], '第 3 行：仅接受'],
    [[], '没有正文，请填写段落'],
  ];
  for (const [body, message] of cases) {
    assert.throws(() => parseImport(lines(MARK, ...body)), {
      code: 'ARTICLE_BILINGUAL_INVALID',
      message: new RegExp(message),
    });
  }
});

test('language and word count', () => {
  assert.deepEqual(['The word 猫 means cat.', '猫 means a small cat', '12 %'].map(detectLanguage), [
    'en',
    'zh',
    'und',
  ]);
  assert.equal(countWords('It’s a well-known cafe\u0301 — 咖啡馆 42'), 7);
});

test('a TXT file is cleaned and held to its limits', async () => {
  const file = (text, name = 'a.TXT') => new File([text], name);
  assert.deepEqual(await read(file('\uFEFF a\0\r\nb ')), {
    text: 'a\nb',
    sourceName: 'a.TXT',
    sourceType: 'txt',
  });
  await assert.rejects(read(file('a', 'a.doc')), /请选择 PDF 或 TXT 文件/);
  await assert.rejects(read(file(' \0')), /文件中没有可读取的文字/);
  const picture = new Uint8Array(4096).map((_, index) => (index * 97) % 256);
  await assert.rejects(read(file(picture, 'photo.txt')), /所选文件不是文字文件/);
  await assert.rejects(read(file('a'.repeat(2 * 1024 * 1024 + 1))), /TXT 文件过大，最大支持 2 MB/);
  await assert.rejects(read(file('a'.repeat(30_001))), /各最多支持 30,000 个字符/);
  await read(file('a'.repeat(30_001)), { limits: { maxTextChars: -1 } });
  await read(file(lines('a'.repeat(30_000), '甲'.repeat(30_000))));
});

test('the text of a PDF has blanks only where the page has gaps, and characters in place of radicals', () => {
  const item = (str, x, width, hasEOL = false) => ({ str, width, hasEOL, transform: [10, 0, 0, 10, x, 0] });
  const line = [item('A', 0, 6), item(' ', 6, 3), item('fi', 9, 6), item('sh', 15, 10), item(' ', 25, 80)];
  const chinese = [
    item('\u2f00', 105, 10),
    item('条\u2ee5 ', 115, 20, true),
    item('1', 0, 5),
    item('2', 50, 5),
  ];
  assert.equal(joinTextItems([...line, ...chinese]), 'A fish  一条鱼\n1 2');
});
