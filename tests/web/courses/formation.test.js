import assert from 'node:assert/strict';
import { readFile } from 'node:fs/promises';
import { test } from 'node:test';
import { knownWords } from '../../../content/build/courses/known-words.js';
import { DATA_URL, normalizeData } from '../../../web/courses/formation/word-formation.js';

const lesson = (title, ...examples) => ({ title, examples: examples.map((pair) => pair.split(' ')) });

test('every shipped drill question has four different words, of which only the answer is a word', async () => {
  const readBuilt = async (file) => JSON.parse(await readFile(`build/content/${file}`, 'utf8'));
  const words = await readBuilt('work/words.json');
  const isWord = knownWords({ readJson: () => words });
  const course = normalizeData(await readBuilt(`pwa/${DATA_URL}`));
  const realWrongOptions = [];
  for (const { quiz } of course.categories.flatMap((category) => [category, ...category.groups])) {
    assert.ok(quiz.length > 0);
    for (const { options, answer } of quiz) {
      assert.equal(new Set(options).size, 4, answer);
      assert.ok(options.includes(answer) && isWord(answer), answer);
      realWrongOptions.push(...options.filter((option) => option !== answer && isWord(option)));
      assert.match(options.join(''), /^[a-z-]+$/);
    }
  }
  assert.deepEqual(realWrongOptions, []);
});

test('a form that the file lists as a real word is misspelt, and the questions keep their ids', () => {
  const lessons = [lesson('-ian', 'music musician'), lesson('-al', 'post postal'), lesson('-ic')];
  const ask = (knownForms) => normalizeData({ knownForms, 名词后缀: lessons }).categories[0].quiz[0];
  const [plain, known] = [ask(undefined), ask(['Musical'])];
  assert.ok(plain.options.includes('musical'));
  assert.ok(!known.options.includes('musical'));
  assert.equal(known.options.length, 4);
  assert.equal(known.id, plain.id);
});

test('wrong options join the base with the other affixes, and real words among them are misspelt', () => {
  const lessons = [
    lesson('-ness', 'happy happiness', 'care careness'),
    lesson('-er', 'use user'),
    lesson('-able'),
    lesson('-ful'),
  ];
  const [happy, care, use] = normalizeData({ 名词后缀: lessons }).categories[0].quiz;
  assert.deepEqual(happy.options, ['happiness', 'happyable', 'happyer', 'happyful']);
  assert.deepEqual(care.options, ['carable', 'carer', 'careiful', 'careness']);
  assert.deepEqual(use.options, ['useful', 'useness', 'user', 'useable']);
});

test('when the affixes run out, slips of the base fill the options, the same ones every time', () => {
  const lessons = [lesson('-ness', 'kind kindness', 'dark darkness')];
  const build = () => normalizeData({ 名词后缀: lessons }).categories[0].quiz;
  const [kind, dark] = build();
  assert.deepEqual(kind.options, ['kindness', 'kindd', 'kiend', 'kiind']);
  assert.deepEqual(dark.options, ['darkk', 'daerk', 'dairk', 'darkness']);
  assert.deepEqual(build(), [kind, dark]);
});

test("a file's modules fill the default categories under their own ids, and others follow", () => {
  const { categories } = normalizeData({
    modules: [
      { id: 'extra', title: '合成词', lessons: [{}] },
      {
        id: 'noun_suffix',
        title: '名词后缀',
        groups: [{ id: 'high', lessons: [lesson('-er', 'use user', 'broken')] }],
      },
    ],
  });
  assert.deepEqual(
    categories.map(({ id, items }) => `${id}:${items.length}`),
    ['noun_suffix:1', 'suffix_adj:0', 'suffix_verb:0', 'prefix:0', 'root:0', 'extra:1'],
  );
  assert.equal(categories[0].items[0].quiz.length, 1);
});
