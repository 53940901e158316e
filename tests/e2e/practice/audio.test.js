import assert from 'node:assert/strict';
import { test } from 'node:test';
import { launchApp, waitUntil } from '../support/index.js';
import { studyOwnBook } from './steps.js';

const control = (action) => `[data-audio-action="${action}"]`;
const open = (app, route) => app.page.evaluate((target) => LumaquillApp.navigateTo(target), route);
const typed = async (app) => (await app.page.waitForSelector('.audio-answer')).evaluate(({ value }) => value);
const summary = (app) => app.page.evaluate(() => LumaquillApp.listening.listeningSummary());

/** Notes what the real voices have spoken to the end. */
function listen() {
  const { adapter } = LumaquillApp.speech;
  const { speak } = adapter;
  globalThis.heard = [];
  adapter.speak = (text, options) =>
    speak(text, options).then(() => globalThis.heard.push([options.lang, text]));
}

function savedSpelling(app, wanted) {
  const read = () =>
    app.services.call('/rest/v1/audio_training_progress?kind=eq.dictation', { user: app.user });
  return waitUntil(
    async () => (await read())[0]?.payload.progress.answer === wanted,
    `the checkpoint "${wanted}"`,
  );
}

test('listening speaks English and Chinese, plays on under the dock, and resumes after a restart', async (t) => {
  const app = await launchApp(t, { role: 'user' });
  await studyOwnBook(app, ['apple 苹果', 'river 河流']);
  await app.page.evaluate(listen);
  await open(app, 'listening');
  await app.click(control('settings'));
  await app.clickText('1次');
  await app.press('Escape');
  await app.click(control('toggle'));
  await app.waitForText('river', '.audio-word');
  await open(app, 'home');
  await app.click('[aria-label="展开后台任务"]');
  await app.click('#floatingSessionDock [aria-label="暂停"]');
  await app.waitForText('已暂停', '#floatingSessionDock');
  assert.deepEqual((await app.page.evaluate(() => globalThis.heard)).slice(0, 2), [
    ['en-US', 'apple'],
    ['zh-CN', '苹果'],
  ]);

  const { word } = await summary(app);
  await app.restart();
  await app.page.waitForFunction(() => LumaquillApp.library.isReady());
  await open(app, 'listening');
  await app.waitForText(word, '.audio-word');
  await app.waitForText('播放次数 0 / 1');
});

test('a spelling round moves to a second device mid-word, refuses the first, and outlives its book', async (t) => {
  const first = await launchApp(t, { role: 'user' });
  const bookId = await studyOwnBook(first, ['well-known 著名的']);
  await open(first, 'audio-dictation');
  await first.clickText('开始拼写');
  await first.type('.audio-answer', 'well');
  await savedSpelling(first, 'well');

  const second = await launchApp(t, { services: first.services, user: first.user });
  await second.page.waitForFunction(() => globalThis.LumaquillApp?.library.isReady());
  await open(second, 'audio-dictation');
  assert.equal(await typed(second), 'well');
  await second.type('.audio-answer', 'wellknown');
  await savedSpelling(second, 'wellknown');

  await first.type('.audio-answer', 'stale');
  await first.waitForToast('训练进度已在其他设备更新，请重新进入后继续');
  await open(first, 'home');
  await open(first, 'audio-dictation');
  assert.equal(await typed(first), 'wellknown');

  await first.press('Enter');
  await first.waitForText(/再留意一下正确拼写[^]*你的答案：wellknown/);
  await first.clickText('进入错词复习');
  await first.type('.audio-answer', ' Well‐Known ');
  await first.press('Enter');
  await first.waitForText('拼写正确！');
  await first.press('Enter');
  await first.waitForText(/首轮答对 0 \/ 1，正确率 0%\s*错词复习答对 1 \/ 1/);

  await open(second, 'home');
  await first.services.call(`/v1/user-wordbooks/${bookId}/delete`, {
    user: first.user,
    method: 'POST',
    body: {},
  });
  await second.page.evaluate(() => LumaquillApp.session.refreshCloudProfile(true));
  await open(second, 'audio-dictation');
  await second.waitForToast('已从当前词书重新开始');
  await second.waitForText('随手拼设置');
});
