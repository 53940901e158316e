import assert from 'node:assert/strict';
import { test } from 'node:test';
import { answer, finishQueue, MOUSE, nextQuestion, recordOf } from '../study/steps.js';
import { launchApp, launchServices, signUp, waitUntil } from '../support/index.js';

const command = (name) => `.coaching[aria-busy="false"] [data-coaching-action="${name}"]`;

async function openCoaching(t) {
  const services = await launchServices(t);
  const teacher = await signUp(services, { role: 'teacher' });
  const student = await signUp(services, { role: 'student', teacher });
  const app = await launchApp(t, { services, user: teacher });
  await app.click('[data-route="word-coaching"]');
  return { app, services, student };
}

/** Whose rows the teacher can see in a table, one entry for each row. */
function ownersIn(app, table) {
  return app.page.evaluate(
    async (name) => (await LumaquillApp.cloud.pagedRest(`${name}?select=user_id`)).map((row) => row.user_id),
    table,
  );
}

test('coaching resumes after a restart, and only the student has the progress', async (t) => {
  const { app, services, student } = await openCoaching(t);
  await app.type('[data-coaching-amount]', '3');
  await app.click(command('start'), '开始带背');
  const first = await nextQuestion(app);
  await answer(app, first, { correct: false, using: MOUSE });
  await answer(app, await nextQuestion(app));
  const interrupted = await nextQuestion(app);

  // Both programs stop: the session lives in the services' database, not in either process.
  await app.quit();
  await services.restart();
  await app.start();
  await app.click('[data-route="word-coaching"]');
  await app.click(command('start'), '继续带背');
  assert.deepEqual(await nextQuestion(app), interrupted);
  await app.clickText('上一词');
  await app.clickText('完成查看');
  await app.click('[data-action="study-toggle-master"]');
  await app.waitForText('0 / 2');
  assert.equal((await finishQueue(app)).length, 5);
  await app.waitForText('本次带背完成');
  await app.clickText('返回带背');
  await app.waitForText('已排除 3 词');

  assert.deepEqual(await ownersIn(app, 'learning_events'), Array(7).fill(student.id));
  assert.deepEqual(await ownersIn(app, 'user_word_progress'), Array(3).fill(student.id));
  assert.deepEqual(await app.page.evaluate(() => LumaquillApp.state.progress), {});

  const own = await launchApp(t, { services, user: student });
  const record = await waitUntil(() => recordOf(own, first.id), 'the coached word to arrive');
  assert.deepEqual([record.masteryStage, record.wrongCount, record.correctCount], ['consolidating', 1, 3]);
  const today = () => LumaquillApp.state.activity[LumaquillApp.processedStudyDay()];
  await waitUntil(async () => (await own.page.evaluate(today))?.totalActions === 7, 'the day to arrive');
  assert.equal((await own.page.evaluate(today)).newLearned, 2);
  assert.ok(
    await own.page.evaluate((id) => LumaquillApp.state.marks.words[id].isMasteredOverride, interrupted.id),
  );
});

test('marks go to the student, a lost reply is retried as one operation, and a class records nothing', async (t) => {
  const { app, student } = await openCoaching(t);
  await app.type('[data-coaching-amount]', '4');
  await app.click(command('quick'));
  await app.click('[data-quick-filter="unseen"]');
  await app.click('[data-action="quick-toggle-master"]');
  await app.waitForText('已掌握', '.quick-list');
  await app.click('#desktopBackButton');
  await app.waitForText('已选 3 词');
  assert.equal(await app.page.evaluate(() => LumaquillApp.state.quick.filter), 'all');

  await app.page.evaluate(() => {
    const { cloud } = LumaquillApp;
    const send = cloud.wordCoaching;
    globalThis.sent = [];
    cloud.wordCoaching = async (action, data) => {
      const result = await send(action, data);
      if (globalThis.sent.push(data.operationId) === 1) throw new TypeError('Failed to fetch');
      return result;
    };
  });
  await app.click(command('paper'));
  await app.waitForText('操作失败，请重试', '.coaching-error');
  await app.click(command('paper'));
  await app.waitForToast(/已记录.+的 3 个已学词/);
  await app.waitForText('已选 0 词');
  assert.deepEqual(await ownersIn(app, 'user_word_progress'), Array(4).fill(student.id));

  await app.page.evaluate(() => {
    const classroom = {
      groupActive: () => true,
      choose: (students, launch) => launch([...students, ...students]),
    };
    LumaquillApp.coaching.joins.classroom = classroom;
    LumaquillApp.render();
  });
  await app.type('[data-coaching-amount]', '1');
  await app.click(command('classroom'));
  await app.waitForText('小班课');
  await MOUSE.choose(app, await nextQuestion(app), (await nextQuestion(app)).right);
  await app.click('[data-coaching-meaning]');
  await app.page.waitForFunction(() => document.querySelector('#app').inert);
  await app.press('Escape');
  await MOUSE.goOn(app);
  assert.equal((await finishQueue(app)).length, 2);
  const sent = await app.page.evaluate(() => globalThis.sent);
  assert.deepEqual(sent, [sent[0], sent[0]]);
});
