import assert from 'node:assert/strict';
import { test } from 'node:test';
import { launchSettled, openFromMe, shownTheme, waitForRoute, waitUntilGone } from './steps.js';

const WAYS_BACK = {
  async keys({ page }) {
    await page.keyboard.down('Alt');
    await page.keyboard.press('ArrowLeft');
    await page.keyboard.up('Alt');
  },
  mouse: ({ page }) => page.mouse.click(600, 50, { button: 'back' }),
  history: ({ page }) => page.evaluate(() => history.back()),
  host: ({ page }) => page.evaluate(() => LumaquillHandleBack()),
};

/** The page follows each step in the engine's history, which takes it a moment. */
function waitForHistory(app, route, overlayOpen = false) {
  const follows = (wanted, open) => {
    const snapshot = history.state?.lumaquillRouteSnapshot;
    return (snapshot?.route ?? 'home') === wanted && Boolean(snapshot?.overlayOpen) === open;
  };
  return app.page.waitForFunction(follows, {}, route, overlayOpen);
}

test('Back closes a sheet first, then retraces the way to the home page', async (t) => {
  const app = await launchSettled(t);
  for (const [way, back] of Object.entries(WAYS_BACK)) {
    await t.test(`by ${way}`, async () => {
      await openFromMe(app, '关于澜羽', '开源许可与第三方声明', '字体许可与源码');
      await app.page.waitForSelector('.license-frame.is-loaded');
      await waitForHistory(app, 'open-source-licenses', true);
      for (const route of ['open-source-licenses', 'about-app', 'me', 'home']) {
        await back(app);
        await waitUntilGone(app, '#modal');
        await waitForRoute(app, route);
        await waitForHistory(app, route);
      }
    });
  }

  await t.test('by the button, and by Escape for a dialog', async () => {
    await openFromMe(app, '关于澜羽', '用户协议');
    await app.press('Escape');
    await waitUntilGone(app, '#accountDialog');
    await app.page.waitForFunction(() => document.activeElement.dataset.legal === 'terms');
    await app.clickText('返回上一级');
    await waitForRoute(app, 'me');
  });
});

test('a previewed theme is dropped by every way back, and a saved one outlives a restart', async (t) => {
  const app = await launchSettled(t);
  await openFromMe(app, '显示设置');
  for (const back of [...Object.values(WAYS_BACK), () => app.clickText('取消')]) {
    await app.clickText('界面皮肤');
    await app.clickText('星海夜航');
    assert.equal(await shownTheme(app), 'night-study');
    await back(app);
    await waitForRoute(app, 'display-settings');
    await waitForHistory(app, 'display-settings');
    assert.equal(await shownTheme(app), 'clear-blue');
  }

  await app.clickText('界面皮肤');
  await app.clickText('星海夜航');
  await app.clickText('保存皮肤');
  await app.waitForToast('已应用星海夜航');
  await app.clickText('大');
  await app.clickText('返回上一级');
  await app.waitForText('大 · 星海夜航');

  await app.restart();
  await waitForRoute(app, 'home');
  assert.equal(await shownTheme(app), 'night-study');
  assert.equal(await app.page.$eval('html', (root) => getComputedStyle(root).fontSize), '19.2px');
});

/** Back is taken in the page, and the engine's history, which keeps only its newest entries, has caught up. */
function waitUntilBackSettles(app) {
  return app.page.waitForFunction(() => history.state?.lumaquillNavigation === 'lumaquill-root-v1');
}

test('Back still works once the engine has dropped the oldest entries of its history', async (t) => {
  const app = await launchSettled(t, { role: 'admin' });
  // Far more steps than the engine keeps, so that the first entry of the page is dropped.
  for (let step = 0; step < 30; step += 1) {
    await app.click('.nav-item[data-route="me"]');
    await app.click('.nav-item[data-route="books"]');
  }
  await app.click('.nav-item[data-route="home"]');
  await waitUntilBackSettles(app);
  assert.equal(await app.page.evaluate(() => LumaquillHandleBack()), false);

  await openFromMe(app, '我的收藏');
  await app.clickText('＋ 新建');
  await app.type('#modal input', '旅行');
  await app.clickText('创建');
  await app.waitForToast('单词本已创建');
  const ways = { ...WAYS_BACK, button: () => app.clickText('返回上一级') };
  for (const [way, back] of Object.entries(ways)) {
    await t.test(`by ${way}, after a sheet stayed open over many pages`, async () => {
      await app.click('[data-action="open-personal-wordbook"]', '旅行');
      await waitForRoute(app, 'favorite-wordbook');
      await app.clickText('管理“旅行”');
      // Code can move on while a sheet stays open, as no click can; each page then holds an entry.
      await app.page.evaluate(() => {
        for (let step = 0; step < 30; step += 1) {
          LumaquillApp.navigateTo('favorites');
          LumaquillApp.navigateTo('favorite-wordbook');
        }
      });
      await waitForHistory(app, 'favorite-wordbook', true);
      await app.press('Escape');
      await waitUntilGone(app, '#modal');
      // A Back of the engine's own that came before would be taken for one of the steps it is undoing.
      await waitForHistory(app, 'favorite-wordbook');
      await back(app);
      await waitForRoute(app, 'favorites');
      await waitForHistory(app, 'favorites');
    });
  }
});
