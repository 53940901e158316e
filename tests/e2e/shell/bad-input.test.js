import assert from 'node:assert/strict';
import { test } from 'node:test';
import { launchApp, launchServices, signUp } from '../support/index.js';
import { fillAuthForm, launchSettled, openFromMe, shownTheme, waitUntilSettled } from './steps.js';

const WRONG_SHAPES = {
  accessMode: 'guest',
  route: 7,
  progress: { 'id:1': null, 'id:2': 'x' },
  activity: { today: null },
  marks: [],
  study: { phase: 'x', session: 3 },
  pendingSync: { learningEvents: 'x' },
  settings: { themeKey: 'plaid', studyFontLevel: 'x', homeShortcutOrder: 5 },
  ui: { routeStack: 'x', routeParents: null, homeFirstFrame: 'x' },
};

test('whatever is stored, the window shows a working screen', async (t) => {
  const app = await launchApp(t, { services: false });
  const cases = [
    [{ lumaquill_state: '{"accessMode":' }, '创建账号'],
    [{ lumaquill_state: 'null', lumaquill_supabase_session_v1: '{' }, '创建账号'],
    [
      { lumaquill_state: '{"cloudProfile":"x"}', lumaquill_supabase_session_v1: '{"access_token":"x"}' },
      '创建账号',
    ],
    [{ lumaquill_state: JSON.stringify(WRONG_SHAPES) }, '首页'],
  ];
  for (const [storage, expected] of cases) {
    await app.restart({ storage });
    await app.waitForText(expected);
    assert.equal(await shownTheme(app), 'clear-blue');
  }
});

test('without the services a guest can look around, and signing in says why it cannot', async (t) => {
  const services = await launchServices(t);
  await services.kill();
  const app = await launchApp(t, { services });
  await app.clickText('游客模式');
  await openFromMe(app, '使用说明');
  await app.waitForText('快速开始');

  await app.restart();
  await openFromMe(app, '账号与安全');
  await app.waitForText('登录后可使用');
  await app.click('#modal [data-action="login"]');
  await fillAuthForm(app, { email: 'lan@example.com', password: 'a-password' });
  await app.click('#authForm [type="submit"]');
  await app.waitForToast('网络连接失败，请稍后重试');
  await app.press('Escape');
  await app.clickText('退出游客模式');
  await app.waitForText('创建账号');
});

test('a signed-in learner stays signed in while the services are stopped', async (t) => {
  const app = await launchSettled(t);
  await app.services.kill();
  await app.restart();
  await openFromMe(app, app.user.displayName, '昵称', '保存昵称');
  await app.waitForToast('昵称修改失败：网络连接失败，请稍后重试');
});

test('with local storage full, a changed setting is still kept', async (t) => {
  const services = await launchServices(t);
  const app = await launchSettled(t, { services, user: await signUp(services) });
  await services.kill();
  await app.page.evaluate(() => {
    // With no cached book left to drop, the stored state cannot be replaced once the new one is any longer.
    localStorage.removeItem('lumaquill_vocab_cache_v1');
    for (let size = 1 << 22, index = 0; size >= 1; index += 1) {
      try {
        localStorage.setItem(`${index}`, 'x'.repeat(size));
      } catch {
        size >>= 1;
      }
    }
  });
  await openFromMe(app);
  await app.type('[data-count-setting="extraBatch"] input', '150');
  await app.press('Enter');
  await app.waitForToast('临时加量已保存');
  await app.page.waitForFunction(async () => {
    const { runtime } = await LumaquillApp.learning.store.hydrate(LumaquillApp.getOwnerId());
    return runtime.settings.extraBatch === 150;
  });
  assert.equal(
    await app.page.evaluate(() => JSON.parse(localStorage.lumaquill_state).settings.extraBatch),
    10,
  );

  await app.restart();
  await waitUntilSettled(app);
  assert.equal(await app.page.evaluate(() => LumaquillApp.state.settings.extraBatch), 150);
});
