// A learner of some years: the start, the day's reviews and a second device, with 10,000 records.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { launchSettled, waitUntilSettled } from '../shell/steps.js';
import { seedHistory } from '../support/history.js';
import { signIn } from '../support/index.js';
import { answer, finishQueue, nextQuestion } from './steps.js';

const RECORDS = 10_000;
const DUE = 30;

/** @param {import('../support/app.js').App} app */
function recordCounts(app) {
  return app.page.evaluate(() => ({
    records: Object.keys(LumaquillApp.state.progress).length,
    due: LumaquillApp.progress.allDueProgressEntries().length,
  }));
}

/**
 * Keeps the next document from reading the learning store until `globalThis.released` is set: an open write
 * transaction holds the reads back.
 * @param {import('../support/app.js').App} app
 */
function holdLearningStore(app) {
  return app.page.evaluateOnNewDocument(() => {
    indexedDB.open('lumaquill_learning_v1').onsuccess = ({ target: { result: database } }) => {
      const store = database.transaction('runtime', 'readwrite').objectStore('runtime');
      const hold = () => globalThis.released || (store.count().onsuccess = hold);
      hold();
    };
  });
}

test('on a new day the home page shows the book before 10,000 records are read, and a click waits for them', async (t) => {
  const app = await launchSettled(t);
  await seedHistory(app, RECORDS, { due: DUE });
  await app.page.evaluateOnNewDocument(() => {
    // As if the last frame had been left on an earlier study day.
    const stored = JSON.parse(localStorage.getItem('lumaquill_state'));
    const [owner, , ...book] = JSON.parse(stored.ui.homeFirstFrame.key);
    stored.ui.homeFirstFrame.key = JSON.stringify([owner, '2020-01-01', ...book]);
    localStorage.setItem('lumaquill_state', JSON.stringify(stored));
  });
  await holdLearningStore(app);
  await app.page.reload();

  await app.waitForText('正在读取今日任务');
  await app.waitForText(/初学 \d+\/\d+ · 已掌握 \d+/, '.home-book');
  assert.doesNotMatch(await app.text('.home-book'), /待复习/);
  assert.equal((await recordCounts(app)).records, 0);
  await app.click('[data-home-study="review"]');
  await app.page.waitForSelector('.startup-action-pending[data-home-study="review"]');

  await app.page.evaluate(() => (globalThis.released = true));
  assert.ok(await nextQuestion(app));
  assert.deepEqual(await recordCounts(app), { records: RECORDS, due: DUE });
});

test("with 10,000 records the day's reviews are asked to their end, and stay answered after a restart", async (t) => {
  const app = await launchSettled(t);
  await seedHistory(app, RECORDS, { due: DUE });
  await app.click('[data-home-study="review"]');
  const asked = await finishQueue(app);
  assert.equal(new Set(asked.map(({ id }) => id)).size, DUE);
  await app.waitForText('今日到期复习完成');

  await app.restart();
  await waitUntilSettled(app);
  assert.deepEqual(await recordCounts(app), { records: RECORDS, due: 0 });
  const reviewed = await app.page.evaluate(
    (ids) => ids.filter((id) => LumaquillApp.state.progress[`id:${id}`].nextDue > Date.now()).length,
    asked.map(({ id }) => id),
  );
  assert.equal(reviewed, DUE);
});

test('a second device takes in 10,000 records, and an answer there reaches the first', async (t) => {
  const first = await launchSettled(t);
  await seedHistory(first, RECORDS, { due: DUE });
  const { services, user } = first;
  const second = await launchSettled(t, { services, user: await signIn(services, user) });
  assert.deepEqual(await recordCounts(second), { records: RECORDS, due: DUE });

  await second.click('[data-home-study="new"]');
  const question = await nextQuestion(second);
  await answer(second, question);
  const sent = () => {
    LumaquillApp.sync.flushCloudSync();
    return !LumaquillApp.sync.hasPendingCloudChanges();
  };
  await second.page.waitForFunction(sent, { polling: 200 });
  await second.restart();
  await waitUntilSettled(second);
  assert.equal((await recordCounts(second)).records, RECORDS + 1);

  await first.page.evaluate(() => LumaquillApp.session.refreshCloudProfileIfNeeded({ forceRequest: true }));
  const record = await first.page.evaluate((id) => LumaquillApp.state.progress[`id:${id}`], question.id);
  assert.equal(record?.day0Pass1Completed, true);
});
