import assert from 'node:assert/strict';
import { test } from 'node:test';
import { roleCanOpenRoute, ROUTES, ruleOf } from '../../web/app/routes/table.js';
import { launchApp, launchServices, signUp } from './support/index.js';

/** These are other names of routes that are visited. */
const RENAMED = ['vocabulary-program', 'weekly-report'];
/** What a screen shows when a value was missing or an error was not put into the learner's words. */
const LEAKS = /undefined|NaN|\[object |Failed to fetch|TypeError|schema cache/;
/** Tables that only older deployments have. The page looks there for data to carry over. */
const LEGACY_TABLES = /\/(personal_wordbooks|personal_wordbook_items|word_error_reports)\?/;

/** Opens each route directly, without whatever usually leads there, and lets it finish loading. */
async function walk(app, routes, studentId = null) {
  for (const route of routes.filter((name) => !RENAMED.includes(name))) {
    const hasPainter = await app.page.evaluate(
      (target, student) => {
        LumaquillApp.navigateTo('home');
        LumaquillApp.state.ui.studentId = student;
        LumaquillApp.navigateTo(target);
        return LumaquillApp.screens.has(target);
      },
      route,
      ruleOf(route).student ? studentId : null,
    );
    assert.ok(hasPainter, `${route} has no screen`);
    const isSettled = () =>
      LumaquillApp.root.innerText.trim() && !LumaquillApp.root.querySelector('.spinner');
    await app.page
      .waitForFunction(isSettled, { polling: 50 })
      .catch(() => assert.fail(`${route} stays empty or loading`));
    assert.doesNotMatch(await app.text(), LEAKS, route);
    assert.deepEqual(app.errors, [], route);
  }
}

test('a guest can open every guest route without the services', async (t) => {
  const app = await launchApp(t, { services: false });
  await app.clickText('游客模式');
  await walk(
    app,
    ROUTES.filter((route) => ruleOf(route).guest),
  );
});

for (const role of ['user', 'student', 'teacher', 'admin']) {
  test(`every route of the role "${role}" shows a finished screen, with the services and without`, async (t) => {
    const services = await launchServices(t);
    const user = await signUp(services, { role });
    const student =
      ['teacher', 'admin'].includes(role) && (await signUp(services, { role: 'student', teacher: user }));
    const app = await launchApp(t, { services, user });
    const unanswered = [];
    app.page.on('response', (response) => {
      if ([404, 405, 500].includes(response.status()) && !LEGACY_TABLES.test(response.url()))
        unanswered.push(response.url());
    });
    await app.waitForText('今日任务');

    const routes = ROUTES.filter((route) => roleCanOpenRoute(route, { role }));
    await walk(app, routes, student?.id);
    assert.deepEqual(unanswered, []);
    await services.kill();
    await walk(app, routes, student?.id);
  });
}
