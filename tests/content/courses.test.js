import assert from 'node:assert/strict';
import { test } from 'node:test';
import { ContentError } from '../../content/build/content-error.js';
import { readConfusionGroups } from '../../content/build/courses/easy-confusions.js';
import { readGrammar } from '../../content/build/courses/grammar.js';
import { lessonRefFinder } from '../../content/build/courses/lesson-refs.js';
import { SourceNode } from '../../content/build/courses/source.js';
import { readModule } from '../../content/build/courses/word-formation.js';

/** @param {unknown} data */
function sourceOf(data) {
  return new SourceNode(data, [], (_keys, message) => new ContentError('source.yaml', 0, message));
}

const anyWord = () => true;
const CHOICES = [...'abcdefg'].map((name) => `1 | ${name} ___ | right / b / c / d | 解析`);
const FILL = '2 | He ___. (be) | = is not / isn’t | 解析';

/**
 * @param {number} number
 * @param {string[]} questions
 */
function point(number, questions) {
  const rules = { 规则: '说明\n> An example. | 例句' };
  return { number, title: '标题', category: '时态', rules, questions: questions.join('\n') };
}

test('a choice accepts only its first option, wherever that is shown; a fill-in accepts every form', () => {
  const [{ questions }] = readGrammar([sourceOf({ J_A: point(1, [FILL, ...CHOICES]) })]);
  const [fill, ...choices] = questions;
  assert.deepEqual(fill.acceptedAnswers, ['is not', 'isn’t']);
  for (const choice of choices) assert.deepEqual(choice.acceptedAnswers, ['right']);
  assert.ok(new Set(choices.map(({ options }) => options.indexOf('right'))).size > 1);
});

test('adding a question leaves the ids of the next point alone', () => {
  const other = point(
    2,
    [FILL, ...CHOICES].map((line) => line.replace('___', '___ too')),
  );
  const idsAfter = (/** @type {string[]} */ first) =>
    readGrammar([sourceOf({ J_A: point(1, first), J_B: other })])[1].questions.map(({ id }) => id);
  assert.deepEqual(
    idsAfter([FILL, ...CHOICES, '1 | h ___ | a / b / c / d | 解析']),
    idsAfter([FILL, ...CHOICES]),
  );
});

test('faulty course sources are refused', () => {
  const grammar = (/** @type {string} */ line) => () =>
    readGrammar([sourceOf({ J_A: point(1, [FILL, ...CHOICES, line]) })]);
  const confusion = (/** @type {string} */ line) => () =>
    readConfusionGroups([sourceOf([`lend v. 借出 | 提示\nborrow v. 借入 | 提示\n${line}`])], anyWord);
  const prefix = (/** @type {string} */ examples) => () =>
    readModule(
      sourceOf({ high: { 'un-': { means: '不', rule: '规则', pattern: 'un + 形容词', examples } } }),
      { id: 'prefix', type: 'prefix', title: '', description: '' },
      (word) => word !== 'unbig',
    );
  /** @type {[() => unknown, RegExp][]} */
  const cases = [
    [grammar('1 | x ___ | a / b / a / d | 解析'), /listed twice/],
    [grammar('1 | x ___ | a / b / c | 解析'), /expected 4 options/],
    [grammar(CHOICES[0]), /already used/],
    [confusion('I ___ it. | lent | 解析'), /not a word of the group/],
    [confusion('I ___ it. | lend | 解析'), /no question has the answer "borrow"/],
    [prefix('fair unfair 不公 / like dislike 不喜欢'), /not built with this prefix/],
    [prefix('fair unfair 不公 / big unbig 不大'), /not in the dictionary: unbig/],
  ];
  for (const [read, message] of cases) assert.throws(read, message);
});

test('a word part finds the lesson of its own meaning, not one that is only spelt alike', () => {
  const modules = [
    ['prefixes', 'prefix', 'prefix'],
    ['noun-suffixes', 'noun_suffix', 'suffix'],
    ['adjective-suffixes', 'adjective_suffix', 'suffix'],
    ['roots', 'root', 'root'],
  ].map(([file, id, type]) =>
    readModule(
      SourceNode.read(`content/word-formation/${file}.yaml`),
      { id, type, title: '', description: '' },
      anyWord,
    ),
  );
  const find = lessonRefFinder(modules);
  /** @type {[string, string, string[]][]} */
  const cases = [
    ['in-', '向内', ['prefix_in_2']],
    ['in-', '不，无', ['prefix_in']],
    ['im-', '向内', ['prefix_im_2']],
    ['im-', '不，无', ['prefix_im']],
    ['-al', '……的', ['adjective_suffix_al']],
    ['-al', '行为，事物', ['noun_suffix_al']],
    ['-or', '状态', []],
    ['bio', '生命', ['prefix_bio']],
    ['-ly', '……地', []],
    ['ped', '脚', ['root_ped']],
    ['ped', '儿童', []],
  ];
  for (const [form, meaning, expected] of cases) {
    assert.deepEqual(
      find('word', [{ form, meaning }]).map(({ itemId }) => itemId),
      expected,
      `${form} ${meaning}`,
    );
  }
  assert.deepEqual(find('export', [{ form: 'port', meaning: '搬运' }]), [
    { categoryId: 'root', itemId: 'root_port' },
  ]);
});
