import assert from 'node:assert/strict';
import { test } from 'node:test';
import { launchApp } from '../support/index.js';

const PROMPT = '登录后可使用';
const settingsOf = (app) =>
  app.page.evaluate(() => {
    const { dailyNew, extraBatch } = LumaquillApp.state.settings;
    return { dailyNew, extraBatch };
  });

/** Closes the sign-in prompt that the last step should have opened. */
async function dismissPrompt(app) {
  await app.waitForText(PROMPT, '#modal');
  await app.press('Escape');
  await app.page.waitForSelector('#modal', { hidden: true });
}

test('a guest looks at a word and sets a listening count, and is asked to sign in for what an account keeps', async (t) => {
  const app = await launchApp(t);
  await app.clickText('游客模式');
  await app.page.waitForFunction(() => LumaquillApp.library.isReady());
  const before = await settingsOf(app);

  // Settings that signing in would replace are not taken from a guest.
  await app.click('[data-route="me"]');
  for (const name of ['dailyNew', 'extraBatch']) {
    await app.type(`[data-count-setting="${name}"] input`, '7');
    await app.click(`[data-count-setting="${name}"] button`, '保存');
    await dismissPrompt(app);
  }
  assert.deepEqual(await settingsOf(app), before);

  await app.page.evaluate(() => LumaquillApp.navigateTo('listening'));
  await app.click('[data-audio-action="settings"]');
  await app.clickText('自定义');
  await app.type('#audioRepeatsForm [name="repeats"]', '5');
  await app.click('#audioRepeatsForm button', '应用');
  await app.waitForText('播放次数 0 / 5');
  assert.equal(await app.page.$('#modal [data-action="login"]'), null);
  await app.press('Escape');

  await app.page.evaluate(() => LumaquillApp.navigateTo('books'));
  await app.click('[data-select-book="zhongkao"]');
  await app.waitForText(/全部 · \d+ 单词/);
  const word = await app.text('.quick-row strong');
  await app.click('[data-action="quick-actions"]');
  await app.click('[data-action="quick-detail"]');
  await app.waitForText('词条详情', '.study-bar');
  await app.waitForText(word, '.item-study');
  await app.click('[data-action="exit-study"]');
  await app.waitForText(/全部 · \d+ 单词/);

  await app.page.evaluate(() => LumaquillApp.navigateTo('home'));
  await app.click('[data-home-study="new"]');
  await dismissPrompt(app);
  assert.equal(await app.page.evaluate(() => LumaquillApp.state.route), 'home');
});
