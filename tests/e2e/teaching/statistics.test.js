import assert from 'node:assert/strict';
import { test } from 'node:test';

import { launchApp, launchServices, signUp } from '../support/index.js';
import { goBack, openTab, recordDay } from './steps.js';

test("statistics show other devices' days, outlast the services, and the diagnosis says when it cannot read", async (t) => {
  const services = await launchServices(t);
  const user = await signUp(services, {});
  for (const day of ['2026-02-27', '2026-03-02', '2026-03-03']) await recordDay(services, user, day);
  const app = await launchApp(t, { services, user, now: '2026-03-04T12:00:00' });
  const activeDays = () =>
    app.page.$$eval('.study-calendar .is-active', (days) => days.map((day) => parseInt(day.textContent)));

  await openTab(app, 'stats');
  await app.waitForText(
    /累计时长\s+30分钟[^]*03\/02 - 03\/08\s+连续学习天数\s+2天\s+本周学习词数\s+20词[^]*单词学习趋势/,
  );
  assert.deepEqual(await activeDays(), [2, 3]);
  assert.ok(await app.page.$('[aria-label="下个月"]:disabled'));
  await app.clickText('上个月');
  await app.waitForText('2026年02月');
  assert.deepEqual(await activeDays(), [27]);
  await app.clickText('月份');
  await app.waitForText('每月学习词数');

  await services.kill();
  await app.restart();
  await openTab(app, 'stats');
  await app.waitForText(/累计时长\s+30分钟[^]*每月学习词数/);
  await app.clickText('学习诊断');
  await app.waitForText('诊断读取失败：');
  await services.restart();
  await app.clickText('重新读取');
  await app.waitForText('还没有可诊断的答题数据');

  await goBack(app);
  const firstFrame = await app.page.evaluate(() => {
    LumaquillApp.state.activity = {};
    LumaquillApp.startup.isPending = () => true;
    LumaquillApp.render();
    return LumaquillApp.root.innerText;
  });
  assert.match(firstFrame, /累计时长\s+30分钟/);
});
