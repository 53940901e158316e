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
/** A screen that failed to load, or a warning in the tone of a failure. */
const FAILURE_SHOWN = '.state[role="alert"], .notice.tone-danger';
/** Set to a folder to keep a picture of every screen that the walk opens. */
const SCREENSHOTS = process.env.LUMAQUILL_WALK_SCREENSHOTS;

/**
 * Opens each route directly, without whatever usually leads there, and lets it finish loading.
 * With the services running, no screen may show that something failed.
 */
async function walk(app, routes, { studentId = null, online, name }) {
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
    if (SCREENSHOTS)
      await app.screenshot(`${SCREENSHOTS}/${name}-${online ? 'online' : 'offline'}/${route}.png`);
    assert.doesNotMatch(await app.text(), LEAKS, route);
    assert.deepEqual(app.errors, [], route);
    if (online) {
      const failures = await app.page.$$eval(FAILURE_SHOWN, (shown) => shown.map((node) => node.innerText));
      assert.deepEqual(failures, [], `${route} shows a failure while the services run`);
    }
  }
}

/**
 * Collects the calls to the services that were not answered: no such address, a refused method, a fault of
 * the services, or no answer at all. A call that the page itself gave up on is not one of them.
 */
function watchCalls(app) {
  const unanswered = [];
  // The page's own files come by its own scheme; everything it fetches over HTTPS is a call to the services.
  const isServices = (url) => /^https?:/.test(url) && !LEGACY_TABLES.test(url);
  app.page.on('response', (response) => {
    const status = response.status();
    if (isServices(response.url()) && (status === 404 || status === 405 || status >= 500))
      unanswered.push(`${status} ${response.request().method()} ${response.url()}`);
  });
  app.page.on('requestfailed', (request) => {
    const reason = request.failure()?.errorText ?? '';
    if (isServices(request.url()) && reason !== 'net::ERR_ABORTED')
      unanswered.push(`${reason} ${request.method()} ${request.url()}`);
  });
  return unanswered;
}

test('a guest can open every guest route, with the services and without', async (t) => {
  const guestRoutes = ROUTES.filter((route) => ruleOf(route).guest === true);
  const offline = await launchApp(t, { services: false });
  await offline.clickText('游客模式');
  await walk(offline, guestRoutes, { online: false, name: 'guest' });

  const services = await launchServices(t);
  const online = await launchApp(t, { services });
  const unanswered = watchCalls(online);
  await online.clickText('游客模式');
  await walk(online, guestRoutes, { online: true, name: 'guest' });
  assert.deepEqual(unanswered, []);
});

for (const role of ['user', 'student', 'teacher', 'admin']) {
  test(`every route of the role "${role}" shows a finished screen, with the services and without`, async (t) => {
    const services = await launchServices(t);
    const user = await signUp(services, { role });
    const student =
      ['teacher', 'admin'].includes(role) && (await signUp(services, { role: 'student', teacher: user }));
    const app = await launchApp(t, { services, user });
    const unanswered = watchCalls(app);
    await app.waitForText('今日任务');

    const routes = ROUTES.filter((route) => roleCanOpenRoute(route, { role }));
    await walk(app, routes, { studentId: student?.id, online: true, name: role });
    assert.deepEqual(unanswered, []);
    await services.kill();
    await walk(app, routes, { studentId: student?.id, online: false, name: role });
  });
}
