import assert from 'node:assert/strict';
import { test } from 'node:test';
import { createFacts } from '../../../web/coaching/facts.js';
import { createReads } from '../../../web/coaching/reads.js';
import { createSelection } from '../../../web/coaching/selection.js';

const items = [...'abcdef'].map((contentId) => ({ contentId }));
const studied = (id) => ({ word_id: id, first_studied_at: '2026-10-01T00:00:00Z' });
const itemsOf = (ids) => [...ids].map((wordId) => ({ wordId }));

/** "a" has been studied and "c" is mastered. */
function select({ amount = '', excluding = true, unfinished = '' }) {
  const facts = createFacts({ progress: [studied('a'), { word_id: 'b' }], masteredIds: ['c'] });
  const context = unfinished ? { items: itemsOf(unfinished) } : null;
  return createSelection({ items, facts, amount, excluding, unfinished: context });
}

const picked = (selection) =>
  selection
    .selectedItems()
    .map(({ contentId }) => contentId)
    .join('');

test('what is selected when a book opens', () => {
  const cases = [
    [{}, ''],
    [{ amount: '3' }, 'bde'],
    [{ amount: '3', excluding: false }, 'abc'],
    [{ unfinished: 'ab' }, 'ab', { resumes: true }],
    [{ unfinished: 'ab', amount: '2' }, 'ab', { resumes: true }],
    [{ unfinished: 'ab', amount: '1' }, 'b'],
    ...['0', '5', '1.5', '-1', '两'].map((amount) => [{ amount }, '', { error: '请输入 1—4 的整数' }]),
  ];
  for (const [given, words, { resumes = false, error = '' } = {}] of cases) {
    const selection = select(given);
    const found = [picked(selection), Boolean(selection.resumable()), selection.summary().amountError];
    assert.deepEqual(found, [words, resumes, error], JSON.stringify(given));
  }
});

test('a changed selection no longer resumes, and its amount follows it', () => {
  const selection = select({ unfinished: 'ab' });
  selection.tick('f', true);
  assert.deepEqual([picked(selection), selection.amount(), selection.resumable()], ['abf', '3', null]);
});

test('marked words leave the selection only while excluding', () => {
  for (const [excluding, left] of [
    [true, 'de'],
    [false, 'abc'],
  ]) {
    const selection = select({ amount: '3', excluding });
    selection.noteMarks({ items: itemsOf('b'), progress: [studied('b')], masteredIds: [] });
    assert.equal(picked(selection), left);
  }
});

test('reads are shared, belong to one role, and ignore the session of another book', async () => {
  const [asked, profile] = [[], { role: 'teacher' }];
  const cloud = {
    getWordbookEntries: async () => [],
    async wordCoaching(action) {
      asked.push(action);
      return { active: { id: 'session', bookId: 'another' } };
    },
  };
  const reads = createReads({
    cloud,
    fence: () => () => true,
    getProfile: () => profile,
    getSessionIdentity: () => 1,
  });
  const read = () => reads.bookData({ id: 'student' }, { id: 'book', metadata: {} });

  const [data] = await Promise.all([read(), read()]);
  assert.equal(data.unfinished, null);
  await reads.send('paper');
  const late = read();
  profile.role = 'user';
  await assert.rejects(late, /账号已切换，请重新进入/);
  assert.deepEqual(asked, ['book', 'paper', 'book']);
});
