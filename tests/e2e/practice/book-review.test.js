import assert from 'node:assert/strict';
import { test } from 'node:test';
import { answer, finishQueue, KEYBOARD, nextQuestion } from '../study/steps.js';
import { launchApp, waitUntil } from '../support/index.js';
import { openBook } from '../wordbooks/steps.js';
import { START_OWN_BOOK, studyOwnBook } from './steps.js';

const schedule = (app) => app.page.evaluate(() => JSON.stringify(LumaquillApp.state.progress));

async function uploaded(app) {
  const upload = async () => {
    await LumaquillApp.sync.flushCloudSync();
    return !LumaquillApp.sync.hasSyncableCloudChanges();
  };
  await waitUntil(() => app.page.evaluate(upload), 'the upload');
}

/** A right answer goes straight on. */
async function answerRight(app) {
  const question = await nextQuestion(app);
  await KEYBOARD.choose(app, question, question.right);
  await app.page.waitForFunction(
    (id) => LumaquillApp.state.study.question?.itemId !== id && !LumaquillApp.learning.committing,
    {},
    question.itemId,
  );
}

test('a mistake takes three right answers, across a restart and on a second device', async (t) => {
  const app = await launchApp(t, { role: 'user' });
  await studyOwnBook(app, ['apple 苹果', 'river 河流']);
  await finishQueue(app);
  await uploaded(app);
  const before = await schedule(app);

  await app.clickText('全书复习');
  await app.waitForText(/全书复习\s*0 \/ 2/, '.study-bar');
  await answer(app, await nextQuestion(app), { correct: false });
  for (let right = 0; right < 3; right += 1) await answerRight(app);
  await app.waitForText('1 / 2', '.study-count');
  assert.equal(await schedule(app), before);

  await app.restart();
  await app.click('[data-home-study="book-review"]');
  await app.waitForText('1 / 2', '.study-count');
  await uploaded(app);

  const second = await launchApp(t, { services: app.services, user: app.user });
  await openBook(second, '小词书');
  await second.click(START_OWN_BOOK);
  await second.waitForText(/全书复习\s*1 \/ 2/, '.study-bar');
  await answerRight(second);
  await second.waitForText(/全书复习完成\s*本轮通过 2 \/ 2/);
  await uploaded(second);

  await app.page.evaluate(() => LumaquillApp.session.refreshCloudProfile(true));
  await app.clickText('再复习一轮');
  await app.waitForText('0 / 2', '.study-count');
});
