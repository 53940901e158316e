import assert from 'node:assert/strict';
import { test } from 'node:test';
import { answerMatches } from '../../../web/courses/grammar/grammar-learning.js';
import { createPractice } from '../../../web/courses/rounds/practice.js';
import { practiceStats, restoreRound } from '../../../web/courses/rounds/round.js';

const questionsNamed = (ids) => [...ids].map((id) => ({ id, options: ['yes', 'no'], answer: 'yes' }));
const matches = ({ answer }, value) => value === answer;

function setUp(ids = 'abcd') {
  const questions = questionsNamed(ids);
  const world = { owner: 'ann', full: false, stored: new Map(), notices: [] };
  const practice = createPractice({
    name: 'grammar',
    storage: {
      getItem: (key) => world.stored.get(key) ?? null,
      setItem: (key, value) => (world.full ? assert.fail('quota') : world.stored.set(key, value)),
    },
    getOwnerId: () => world.owner,
    notify: (message) => world.notices.push(message),
    allQuestions: () => questions,
    matches,
    onChange() {},
  });
  const answer = (value) => {
    practice.selectOption(value);
    practice.submitAnswer();
    practice.advanceQuestion(false);
  };
  practice.open('point', questions);
  return { world, practice, questions, answer };
}

test('a round returns to questions that were jumped over, but not to skipped ones', () => {
  const { practice, questions, answer } = setUp();
  practice.advanceQuestion(false);
  assert.equal(practice.current().question.id, 'a', 'moving on needs an answer');
  practice.advanceQuestion(true);
  practice.goToQuestion(3);
  answer('yes');
  assert.equal(practice.current().question.id, 'b');
  answer('no');
  answer('yes');
  practice.advanceQuestion(false);

  const { round } = practice.current();
  assert.equal(round.completed, true);
  assert.deepEqual(practiceStats(round), { total: 4, answered: 3, skipped: 1, correct: 2, accuracy: 67 });

  practice.open('point', questions);
  const { answers, completed, completedOnce } = practice.current().round;
  assert.deepEqual([answers, completed, completedOnce], [{}, false, true]);
});

test('a stored round follows changes to the questions', () => {
  const stored = {
    questionIds: ['gone', 'b', 'a', 'c'],
    index: 3,
    answers: {
      gone: { selected: 'yes', correct: true },
      a: { selected: 'reworded', correct: true },
      b: { selected: 'no', correct: false },
    },
    skippedIds: ['gone', 'b', 'a'],
    draftSelected: 'no',
  };
  const round = restoreRound(stored, questionsNamed('abcd'), matches);
  assert.deepEqual(round.questionIds, ['b', 'a', 'c', 'd']);
  assert.deepEqual([round.index, round.draftSelected], [2, 'no']);
  assert.deepEqual([Object.keys(round.answers), round.skippedIds], [['b'], ['a']]);

  const withoutCurrent = restoreRound(stored, questionsNamed('ab'), matches);
  assert.deepEqual([withoutCurrent.index, withoutCurrent.draftSelected], [1, null]);
});

test('an older round keeps its one answer, scored anew, and a damaged one starts afresh', () => {
  const questions = questionsNamed('abc');
  const legacy = { questionId: 'b', selected: 'no', answered: true, correct: true };
  const round = restoreRound({ legacy }, questions, matches);
  assert.deepEqual([round.index, round.answers], [1, { b: { selected: 'no', typed: '', correct: false } }]);

  const fresh = restoreRound(undefined, questions, matches);
  for (const damaged of ['text', [], { questionIds: 7, index: 'x', answers: 'y', skippedIds: {} }]) {
    assert.deepEqual(restoreRound(damaged, questions, matches), fresh);
  }
});

test('accounts do not share rounds or favourites', () => {
  const { world, practice, questions, answer } = setUp();
  practice.toggleFavorite();
  answer('yes');
  world.owner = 'bob';
  assert.equal(practice.current(), null);
  practice.open('point', questions);
  assert.deepEqual([practice.current().round.index, practice.favoriteRows()], [0, []]);
  world.owner = 'ann';
  practice.open('point', questions);
  assert.deepEqual([practice.current().round.index, practice.favoriteRows()], [1, [questions[0]]]);
});

test('a full storage is reported: the round goes on, and the favourite is not set', () => {
  const { world, practice } = setUp();
  world.full = true;
  practice.advanceQuestion(true);
  practice.toggleFavorite();
  assert.deepEqual(world.notices, ['练习进度保存失败，请重试', '收藏保存失败，请重试']);
  assert.deepEqual([practice.current().round.index, practice.favoriteRows()], [1, []]);
});

test('a typed answer is judged by its words', () => {
  const cases = [
    [['children'], ' Children. ', true],
    [['do not like'], 'do\u3000 not like', true],
    [['Does; go', 'Does/go'], 'does/GO', true],
    [["doesn't"], 'doesn’t', true],
    [['children'], 'childs', false],
    [['.'], '', false],
  ];
  for (const [acceptedAnswers, typed, expected] of cases) {
    assert.equal(answerMatches({ answer: acceptedAnswers[0], acceptedAnswers }, typed), expected, typed);
  }
});
