import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import { test } from 'node:test';
import { BUILD } from '../support/host.js';
import { launchApp, onCleanup, temporaryDirectory, waitUntil } from '../support/index.js';

/** Starts a program, waits for its first line, and gives a function that returns the later ones. */
async function start(t, program, args, env) {
  const child = spawn(program, args, { env, stdio: ['ignore', 'pipe', 'ignore'] });
  onCleanup(t, () => child.kill('SIGKILL'));
  let output = '';
  child.stdout.setEncoding('utf8').on('data', (text) => (output += text));
  await waitUntil(
    () => output.includes('\n'),
    () => `${program} to start`,
  );
  return () => output.split('\n').slice(1, -1);
}

test('without a notification service the reminder says so; with one it comes once a day, and not twice', async (t) => {
  const bus = `unix:path=${temporaryDirectory(t)}/bus`;
  const env = { DBUS_SESSION_BUS_ADDRESS: bus };
  await start(t, 'dbus-daemon', ['--session', '--nofork', '--print-address', `--address=${bus}`], {
    PATH: process.env.PATH,
  });
  // A past evening: the page's clock may lag behind the services', but not outrun its token.
  const app = await launchApp(t, { role: 'user', env, now: '2026-03-02T19:00' });
  await app.waitForText('今日任务');
  await app.click('[data-route="me"]');
  await app.clickText('背单词提醒');
  await app.page.click('#reminderEnabled');
  await app.clickText('保存提醒');
  await app.waitForToast('系统通知服务不可用，提醒未开启');
  await app.waitForText('通知权限：系统通知服务不可用');

  const notifications = await start(t, `${BUILD}/release/tests/programs/notification-service`, [], env);
  await app.clickText('保存提醒');
  await app.waitForToast('每天 20:00 提醒');
  await app.waitForText('下次提醒 3/2 20:00');

  const remindedOn = (day) =>
    app.page.waitForFunction(
      (wanted) => LumaquillApp.reminder.browserDailyReminderSettings().lastNotifiedDay === wanted,
      {},
      day,
    );
  // Tried again if the machine was so slow that the time had passed before the timer was set.
  const shortlyBefore = (day) =>
    waitUntil(
      async () => {
        await app.setClock(`${day}T19:59:58`);
        return app.page.evaluate(
          () => window.dispatchEvent(new Event('focus')) && new Date().getHours() === 19,
        );
      },
      () => 'the timer to be set in time',
    );

  await shortlyBefore('2026-03-02');
  await remindedOn('2026-03-02');
  await app.page.evaluate(() => LumaquillApp.reminder.sendBrowserDailyReminder());
  await shortlyBefore('2026-03-03');
  await remindedOn('2026-03-03');
  await waitUntil(
    () => notifications().length >= 2,
    () => 'two notifications',
  );
  assert.deepEqual(
    notifications(),
    Array(2).fill('该背单词了: 今天还有 30 个学习项目，打开澜羽继续学习吧。'),
  );
});
