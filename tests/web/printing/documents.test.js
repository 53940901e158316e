import assert from 'node:assert/strict';
import { test } from 'node:test';
import qrcode from 'qrcode-generator';
import { html } from '../../../web/lib/html.js';
import { pdfFile } from '../../../web/printing/pdf/file.js';
import { dictationDocument, reportDocument, vocabularyDocument } from '../../../web/printing/web-print.js';

const ADDRESS = `https://example.test/functions/v1/dictation-answer?token=${'a'.repeat(64)}`;
const HOSTILE = '<img src=x onerror=alert(1)>';

const prompts = (length) => Array.from({ length }, (_, index) => ({ promptText: `w${index + 1}` }));
const sheetsOf = (source) => source.split('<section class="dictation-page">').slice(1);
const rowsOf = (source) =>
  [...source.matchAll(/<tr class.*?<\/tr>/gs)].map(([row]) =>
    [...row.matchAll(/<td[^>]*>(.*?)<\/td/gs)].map(([, text]) => text),
  );

test('a paper has fifty questions on each sheet, two to a row, and the code on the first only', (t) => {
  assert.throws(() => dictationDocument({ items: prompts(1), accessUrl: ADDRESS }), /二维码组件未就绪/);
  globalThis.qrcode = qrcode;
  t.after(() => delete globalThis.qrcode);

  const source = dictationDocument({ items: prompts(51), accessUrl: ADDRESS });
  const [first, second, ...more] = sheetsOf(source);
  assert.deepEqual(more, []);
  assert.deepEqual(rowsOf(first)[24], ['w49', '', 'w50', '']);
  assert.deepEqual(rowsOf(second), [['w51', '', '', '']], 'a short page ends after its last question');
  assert.match(second, /当前词书 · 当前词汇 · 共 51 题.*澜羽默写 · 2 \/ 2/s);
  assert.deepEqual([first.includes('<svg'), second.includes('<svg')], [true, false]);
  assert.ok(!source.includes('token='), 'the address is printed as the code only');

  assert.equal(sheetsOf(dictationDocument({ items: [] })).length, 1);
  assert.deepEqual(rowsOf(dictationDocument({ items: prompts(1), direction: 'zh_to_en' }))[0], [
    '',
    'w1',
    '',
    '',
  ]);
});

test('a word list runs left to right, and an unknown theme prints in clear blue', () => {
  const items = ['a', 'b', 'c'].map((word) => ({ word, meaning: ` ${word}\n 义 ` }));
  const source = vocabularyDocument({ items, label: '学习中', themeKey: 'constructor' });
  assert.deepEqual(rowsOf(source), [
    ['a', 'a 义', 'b', 'b 义'],
    ['c', 'c 义', '', ''],
  ]);
  assert.match(source, /--primary: #3973a6.*学习中 · 共 3 项/s);
});

test('too many items are refused rather than cut off', () => {
  assert.throws(() => dictationDocument({ items: prompts(501) }), /最多支持 500 题/);
  assert.throws(() => vocabularyDocument({ items: prompts(5001) }), /最多支持 5000 项/);
});

test('no text becomes markup', () => {
  const names = [
    'title',
    'label',
    'bookTitle',
    'filterLabel',
    'studentName',
    'period',
    'bodyHtml',
    'themeKey',
  ];
  const model = Object.fromEntries(names.map((name) => [name, HOSTILE]));
  model.items = [{ word: HOSTILE, meaning: HOSTILE, promptText: HOSTILE }];
  for (const build of [vocabularyDocument, dictationDocument, reportDocument]) {
    assert.doesNotMatch(build(model), /<img/, build.name);
  }
  assert.match(reportDocument({ bodyHtml: html`<p>正文</p>` }), /<p>正文<\/p>/);
});

test("a report's file is named by its student and period, so that the next one does not overwrite it", () => {
  const titleOf = (report) => /<title>(.*)<\/title>/.exec(reportDocument(report))?.[1];
  const weekly = { title: '学习周报', studentName: '小明', period: '2026-03-02 至 2026-03-08' };
  assert.equal(titleOf(weekly), '学习周报_小明_2026-03-02至2026-03-08');
  assert.equal(titleOf({ ...weekly, studentName: '小红' }), '学习周报_小红_2026-03-02至2026-03-08');
  assert.equal(titleOf({}), '学习报告');
  assert.match(reportDocument(weekly), /<h1>学习周报<\/h1>[^]*小明 · 2026-03-02 至 2026-03-08/);
});

test('the PDF file points at each of its objects and keeps pictures within the margins', async () => {
  const bytes = Uint8Array.from([0xff, 0xd8, 0x00, 0x0a, 0xff, 0xd9]);
  const file = pdfFile([
    { bytes, width: 1588, height: 2246 },
    { bytes, width: 1588, height: 9000 },
  ]);
  const text = Buffer.from(await file.arrayBuffer()).toString('latin1');

  const table = text.slice(Number(/startxref\n(\d+)\n%%EOF\n$/.exec(text)[1]));
  assert.match(table, /^xref\n0 9\n/);
  const pointedAt = [...table.matchAll(/(\d{10}) 00000 n \n/g)].map(([, offset]) => text.substr(offset, 8));
  assert.deepEqual(
    pointedAt,
    [1, 2, 3, 4, 5, 6, 7, 8].map((id) => `${id} 0 obj\n`),
  );
  const heights = [...text.matchAll(/q 527\.25 0 0 (\S+) 34\.015/g)].map(([, height]) =>
    Number(height).toFixed(2),
  );
  assert.deepEqual(heights, ['745.72', '773.85']);
});
