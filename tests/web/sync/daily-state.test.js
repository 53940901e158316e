import assert from 'node:assert/strict';
import { test } from 'node:test';

import * as days from '../../../web/sync/daily-state.js';

const DAY = '2026-03-01';
const prepare = (daily, id = 'first') =>
  days.prepareBatch(daily, { day: DAY, snapshot: {}, resetAt: 0 }, () => id);
const row = (columns) => ({ study_date: DAY, ...columns });

test('a batch is resent unchanged, and what came meanwhile is the next one', () => {
  const daily = days.ensureRecord();
  daily.totalActions = 5;
  daily.wordbookStudySeconds = { book: { studySeconds: 30, phraseStudySeconds: 0 } };
  const batch = structuredClone(prepare(daily));
  daily.totalActions = 7;
  daily.wordbookStudySeconds.book.studySeconds = 45;
  assert.deepEqual(prepare(daily, 'second'), batch);

  assert.equal(days.acknowledgeBatch(daily, { ...batch, id: 'other' }, null), false);
  assert.throws(
    () => days.acknowledgeBatch(daily, batch, { daily: { study_date: '2026-03-02' } }),
    /结果无效/,
  );
  const bookTimes = [{ wordbook_id: 'book', study_seconds: 130 }];
  days.acknowledgeBatch(daily, batch, { daily: row({ total_actions: 15 }), book_times: bookTimes });
  assert.equal(daily.totalActions, 17);
  assert.equal(daily.wordbookStudySeconds.book.studySeconds, 145);

  const next = prepare(daily, 'second');
  assert.deepEqual([next.id, next.delta.totalActions, next.bookDelta.book.studySeconds], ['second', 2, 15]);
});

test('a downloaded day keeps what is unsent and never becomes an increment', () => {
  const cases = [
    { name: 'unsent on top of the server', known: 4, added: 2, remote: 10, total: 12, delta: 2 },
    { name: 'a row older than what is known', known: 10, added: 2, remote: 4, total: 12, delta: 2 },
    {
      name: 'a batch that the server may have',
      known: 4,
      added: 2,
      sent: true,
      remote: 6,
      total: 6,
      delta: 0,
    },
    {
      name: 'a day from before increments',
      known: 9,
      legacy: true,
      added: 1,
      remote: 3,
      total: 10,
      delta: 1,
    },
  ];
  for (const { name, known, added, sent, legacy, remote, total, delta } of cases) {
    const daily = days.ensureRecord(known, legacy);
    daily.totalActions += added;
    if (sent) prepare(daily);
    const merged = days.captureChanges(days.mergeRemoteRecord(daily, row({ total_actions: remote })));
    assert.deepEqual([merged.totalActions, merged.syncV1.delta.totalActions], [total, delta], name);
    assert.equal(prepare(merged).floor.totalActions, legacy ? known : undefined, name);
  }
  assert.equal(days.hasPending(days.mergeRemoteRecord(undefined, row({ total_actions: 3 }))), false);
});
