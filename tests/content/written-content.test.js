import assert from 'node:assert/strict';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { after, test } from 'node:test';
import vm from 'node:vm';
import { projectPath } from '../../content/build/paths.js';
import { readRoots } from '../../content/build/relations/roots.js';
import { readSynonyms } from '../../content/build/relations/synonyms.js';
import { readCategory } from '../../content/build/steps/appendices.js';
import { readBook } from '../../content/build/steps/reader-books.js';

const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'lumaquill-content-'));
after(() => fs.rmSync(folder, { recursive: true }));

/** @param {string} text */
function sourceFile(text) {
  const file = path.join(folder, 'source.txt');
  fs.writeFileSync(file, text);
  return file;
}

/** @param {string} name */
function served(name) {
  return fs.readFileSync(projectPath(`build/content/pwa/${name}`), 'utf8');
}

/** @param {string} file */
function readFamilies(file) {
  return readRoots([file], 'content/relations/affixes.tsv');
}

test('a faulty source is refused at its line', () => {
  const family = '= spect|看|拉丁语 specere\n';
  /** @type {[(file: string) => unknown, string, RegExp][]} */
  const cases = [
    [readFamilies, `${family}inspect inn-+spect 往里看→检查`, /:2: "inn-" is neither/],
    [readFamilies, `${family}import im-+port=运 运进来→进口`, /:2: "import" lacks this family's root/],
    [readSynonyms, '= v. 买\nbuy 日常用语\nbuy 正式', /:1: a group needs two or more words/],
    [readCategory, 'title: 数词\n= 表\ncolumns: 数字|基数词\n1|one|first', /:4: expected 2 cells/],
    [readBook, '= One|一\n\n你好。|Hello.', /:3: expected English, then Chinese/],
    [readBook, '= One|一\nHello there.|你好。', /:1: the chapter has 2 words/],
  ];
  for (const [read, text, message] of cases) assert.throws(() => read(sourceFile(text)), message);
});

test('affixes spelt alike keep their own meanings', () => {
  const roots = readFamilies(
    sourceFile(
      '= fin|界限|拉丁语 finis\ninfinite in-2+fin+-ite 没有界限→无限的\nfinal fin+-al 在终点→最后的',
    ),
  );
  assert.deepEqual(roots.get('infinite')?.parts[0], { form: 'in-', meaning: '不，无' });
  assert.deepEqual(roots.get('infinite')?.relatedWords, [{ word: 'final', meaning: '最后的' }]);
});

test('a note that ends in an English example closes with a single stop', () => {
  const groups = readSynonyms(
    sourceFile(
      "= adv. 当然\nsurely 期待对方认同，如 Surely you won't go?\ncertainly 用于肯定回答，如 Certainly.\nof-course 口语，如 that...",
    ),
  );
  assert.deepEqual(
    groups.get('of-course')?.[0].items.map((item) => item.distinction),
    [
      "surely：期待对方认同，如 Surely you won't go? of-course：口语，如 that...。",
      'certainly：用于肯定回答，如 Certainly。of-course：口语，如 that...。',
    ],
  );
  assert.equal(
    groups.get('surely')?.[0].items[0].distinction,
    "certainly：用于肯定回答，如 Certainly。surely：期待对方认同，如 Surely you won't go?",
  );
});

test('the families of one root in several files are one family', () => {
  const files = [
    '= day|天，日|古英语 dæg\nsunday sun=太阳+day 太阳日→星期日',
    '= day|天，日|古英语 dæg\nmonday mon=月亮+day 月亮日→星期一',
    '= day|白天|古英语 dæg\ndaily day+-ly=……的 每天的→日常的',
  ].map((text, index) => {
    const file = path.join(folder, `family-${index}.txt`);
    fs.writeFileSync(file, text);
    return file;
  });
  const roots = readRoots(files, 'content/relations/affixes.tsv');
  assert.deepEqual(roots.get('sunday')?.relatedWords, [{ word: 'monday', meaning: '星期一' }]);
  assert.deepEqual(roots.get('daily')?.relatedWords, []);
});

test('a root that is itself a word gives that word its family, and a Latin root spelt like a word does not', () => {
  const file = path.join(folder, 'roots-words.txt');
  fs.writeFileSync(
    file,
    '= snow|雪|古英语 snāw\nsnowy snow+-y=……的 多雪的→下雪的\n\n= cur|跑，流|拉丁语 currere\ncurrent cur+-ent=……的 流动的→水流',
  );
  const senses = { snow: ['雪', '下雪'], cur: ['恶狗', '坏蛋'] };
  const roots = readRoots([file], 'content/relations/affixes.tsv', (word) => senses[word]);
  assert.deepEqual(roots.get('snow')?.relatedWords, [{ word: 'snowy', meaning: '下雪的' }]);
  assert.deepEqual(roots.get('snow')?.parts, [{ form: 'snow', meaning: '雪' }]);
  assert.equal(roots.get('cur'), undefined);
});

test('the rare-sense scripts and examples describe the same senses', () => {
  const page = vm.createContext();
  vm.runInContext(served('rare-meanings-data.js') + served('lookup-senses.js'), page);
  const { words } = JSON.parse(served('postgrad-rare-examples.json'));
  assert.deepEqual(Object.keys(page.LumaquillLookupSenses), Object.keys(words));

  const [sense] = page.LumaquillRareMeaningsData.words.hold.rare;
  const [example] = words.hold.examples;
  assert.equal(example.sense_key, sense.sense_key);
  assert.equal(example.target_form, 'held');
  assert.ok(page.LumaquillRareMeaningsData.words.draw.rare[0].replaces.includes('得出'));
});

test('every book on the shelf is whole, labelled as a retelling and aligned by sentence', () => {
  for (const entry of JSON.parse(served('reader-books/catalog.json')).books) {
    /** @type {ReturnType<typeof readBook>} */
    const book = JSON.parse(served(`reader-books/${entry.filename}`));
    assert.deepEqual([book.id, book.chapters.length], [entry.id, entry.chapterCount]);
    assert.match(entry.title, /改写本/);
    for (const { content, sentencePairs } of book.chapters) {
      assert.equal(sentencePairs.map(({ english }) => english).join(' '), content.replace(/\s+/g, ' '));
    }
  }
});
