// The services schedule a coached student's answers themselves, and are held to the same table.
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { test } from 'node:test';
import * as engine from '../../../web/study/engine/index.js';
import { queueItem } from '../../../web/study/engine/session.js';

const table = JSON.parse(
  readFileSync(new URL('../../support/scheduler-cases.json', import.meta.url), 'utf8'),
);
process.env.TZ = table.timeZone;

const items = Array.from({ length: 20 }, (_, index) => ({ wordId: `word-${index}` }));
const MARKS = { paper: engine.completeInitialLearning, master: engine.manualMasterProgress };

function answer({ before, answer: { correct, ...plan } }, now, random) {
  const session = engine.createSession({ items });
  const item = queueItem(items[0], { ...plan, direction: plan.relearnStep === 1 ? 'en_to_zh' : undefined });
  const result = engine.applyAnswer({
    session,
    item,
    progress: before,
    firstAttemptCorrect: correct,
    now,
    random,
  });
  const gap = result.session.queue.slice(1).findIndex(({ wordId }) => wordId === item.wordId);
  return { progress: result.progress, gap, next: gap < 0 ? null : result.session.queue[gap + 1] };
}

function followUpOf(row, now) {
  const [soonest, latest] = [0, 1].map((draw) => answer(row, now, () => draw));
  if (!soonest.next) return undefined;
  const { direction, attempt, passNumber, relearnStep } = soonest.next;
  return {
    direction,
    attempt,
    gap: [soonest.gap, latest.gap],
    ...(passNumber ? { passNumber } : { relearnStep }),
  };
}

for (const row of table.cases) {
  test(row.name, () => {
    const now = Date.parse(row.now ?? table.now);
    const progress = row.mark ? MARKS[row.mark](row.before, now) : answer(row, now).progress;
    if (row.answer) assert.deepEqual(followUpOf(row, now), row.followUp);
    for (const [name, value] of Object.entries(row.after)) {
      const expected = /^\d{4}-/.test(value) ? Date.parse(value) : value;
      assert.equal(value === null ? progress[name] || null : progress[name], expected, name);
    }
  });
}

test('option labels', () => {
  for (const [meaning, label] of table.labels) assert.equal(engine.representativeMeaning(meaning), label);
});
