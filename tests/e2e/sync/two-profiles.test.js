import assert from 'node:assert/strict';
import { test } from 'node:test';
import { launchSettled, openFromMe, shownTheme, waitUntilSettled } from '../shell/steps.js';
import { answer, nextQuestion } from '../study/steps.js';
import { signIn } from '../support/index.js';

/** A zone in which it is about noon, so that the study day cannot end during the test. */
function noonZone() {
  const hoursPastNoon = new Date().getUTCHours() - 12;
  return `Etc/GMT${hoursPastNoon < 0 ? '' : '+'}${hoursPastNoon}`;
}

async function study(app, results) {
  await app.click('[data-home-study="new"]');
  for (const correct of results) await answer(app, await nextQuestion(app), { correct });
}

function learningOf(app) {
  return app.page.evaluate(() => {
    const { state, plan } = LumaquillApp;
    const mapped = (records, pick) =>
      Object.fromEntries(Object.entries(records).map(([key, each]) => [key, pick(each)]));
    const { totalActions, correctAnswers, wrongAnswers, newLearned, studySeconds } = plan.dailyRecord();
    return {
      progress: mapped(state.progress, (record) => [
        record.clientStateUpdatedAt,
        record.lastResult ?? null,
        record.masteryStage,
      ]),
      marks: mapped(state.marks.words, (mark) => mark.isMasteredOverride),
      day: { totalActions, correctAnswers, wrongAnswers, newLearned, studySeconds },
      settings: state.settings,
    };
  });
}

/** What coming back online does, to its end. */
async function synchronise(app) {
  await app.page.evaluate(() => LumaquillApp.session.refreshCloudProfileIfNeeded({ forceRequest: true }));
  await app.waitForText(/^已同步/, '#syncStatus');
}

test('two profiles study the same day, one of them offline, and end up alike', async (t) => {
  const env = { TZ: noonZone() };
  const home = await launchSettled(t, { role: 'user', env });
  const { services, user } = home;
  const school = await launchSettled(t, { services, env, user: await signIn(services, user) });

  await school.page.setOfflineMode(true);
  await study(school, [true, true, false]);
  const known = await nextQuestion(school);
  await school.click('[data-action="study-toggle-master"]');
  await school.page.evaluate(() => LumaquillApp.navigateTo('me'));
  await school.waitForText('同步失败', '#syncStatus');

  await study(home, [false, true]);
  await home.page.evaluate(() => LumaquillApp.navigateTo('theme-settings'));
  await home.click('[data-theme-option="night-study"]');
  await home.clickText('保存皮肤');
  await home.page.evaluate(() => LumaquillApp.navigateTo('me'));
  await home.waitForText(/^已同步/, '#syncStatus');

  // It comes back online with nothing but what it had stored.
  await school.restart();
  await waitUntilSettled(school);
  await openFromMe(school);
  for (const app of [school, home, school]) await synchronise(app);

  const learning = await learningOf(school);
  assert.deepEqual(await learningOf(home), learning);
  assert.deepEqual(learning.marks, { [known.id]: true });
  assert.equal(await shownTheme(school), 'night-study');
  const [day] = await services.call('/rest/v1/study_daily', { user });
  assert.deepEqual(
    [day.total_actions, day.wrong_answers, day.study_seconds],
    [5, 2, learning.day.studySeconds],
  );
  assert.deepEqual([learning.day.totalActions, learning.day.wrongAnswers], [5, 2]);
  assert.equal((await services.call('/rest/v1/learning_events', { user })).length, 5);
});
