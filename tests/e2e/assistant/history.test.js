import assert from 'node:assert/strict';
import { test } from 'node:test';

import { signInAs, signOut } from '../shell/steps.js';
import { signUp } from '../support/index.js';
import { FIELD, LOG, launchChat, openAssistant, say } from './chat-steps.js';

const SHEET = '.assistant-history';
const LOOSE_ROW = '.assistant-history-list > [data-row="task"]';

async function converse(app, text) {
  await say(app, text);
  await app.waitForText(`答：${text}`, '[data-region="messages"]');
}

async function saveName(app, name) {
  await app.type('#modal input', name);
  await app.press('Enter');
  await app.page.waitForSelector('#modal', { hidden: true });
}

async function pressOn(app, selector) {
  const { x, y, width, height } = await (await app.page.waitForSelector(selector)).boundingBox();
  const point = { x: x + width / 2, y: y + height / 2 };
  await app.page.mouse.move(point.x, point.y);
  await app.page.mouse.down();
  return point;
}

async function swipe(app, selector, distance) {
  const { x, y } = await pressOn(app, selector);
  await app.page.mouse.move(x - distance, y);
  await app.page.mouse.up();
}

async function switchTo(app, { email, password }) {
  await signOut(app);
  await signInAs(app, { email, password });
  await openAssistant(app);
}

test('conversations are filed, renamed, reopened with their drafts, and kept from other accounts', async (t) => {
  const { app, provider } = await launchChat(t);
  provider.always(({ text }) => `答：${text}`);
  await (await app.page.createCDPSession()).send('Emulation.setFocusEmulationEnabled', { enabled: true });
  await converse(app, '第一问');
  await app.page.waitForFunction(() => !globalThis.LumaquillApp.getAssistant().engine.current().unread);
  await app.type(FIELD, '没写完');

  await app.clickText('记录');
  await app.clickText('新建文件夹');
  await saveName(app, '语法');
  await app.clickText('在「语法」中新建任务');
  await app.page.waitForSelector(`${FIELD}[placeholder="在「语法」中输入指令"]`);
  await converse(app, '第二问');

  await app.clickText('记录');
  await app.waitForText('第二问', '.assistant-folder');
  await swipe(app, LOOSE_ROW, 50);
  assert.equal(await app.page.$('.is-swiped'), null);
  await swipe(app, LOOSE_ROW, 70);
  await app.click('.is-swiped button', '重命名');
  await saveName(app, '改过名');

  const folder = await (await app.page.$('[data-row="folder"]')).boundingBox();
  const { x } = await pressOn(app, LOOSE_ROW);
  await app.page.waitForSelector('.is-dragging');
  await app.page.mouse.move(x, folder.y + folder.height / 2);
  await app.page.mouse.up();
  await app.waitForText('改过名', '.assistant-folder');
  await app.click('[data-assistant="history-open"] .truncate', '改过名');
  await app.waitForText('答：第一问', LOG);
  assert.equal(await app.page.$eval(FIELD, ({ value }) => value), '没写完');

  await switchTo(app, await signUp(app.services));
  await app.clickText('记录');
  await app.waitForText('暂无记录', SHEET);
  assert.doesNotMatch(await app.text(), /第一问|语法」/);
  assert.equal(await app.page.$eval(FIELD, ({ value }) => value), '');

  await switchTo(app, app.user);
  await app.waitForText('答：第一问', LOG);
  await app.clickText('记录');
  await (
    await app.page.waitForSelector('[aria-current]:is(.assistant-history *)')
  ).click({ button: 'right' });
  await app.click('[role="menuitem"]', '删除');
  await app.click('#modal [type="submit"]');
  await app.waitForNoText('改过名', SHEET);
  await app.page.waitForSelector('#modal', { hidden: true });
  await app.press('Escape');
  await app.page.waitForSelector(SHEET, { hidden: true });
  await app.waitForText('想学点什么？', LOG);

  // Deleting the account takes even the checkpoint that its own sign-out has queued.
  await converse(app, '第三问');
  const left = await app.page.evaluate(async (ownerId) => {
    await globalThis.LumaquillApp.session.finishDeletedAccount(ownerId);
    const store = globalThis.LumaquillAssistant.createCheckpointStore();
    return [...(await store.list(ownerId)).items, ...(await store.listFolders(ownerId)).items];
  }, app.user.id);
  assert.deepEqual(left, []);
});
