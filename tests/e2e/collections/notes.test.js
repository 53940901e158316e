import assert from 'node:assert/strict';
import { test } from 'node:test';

import { openFromMe, waitUntilSettled } from '../shell/steps.js';
import { signIn, waitUntil } from '../support/index.js';
import { launchLearner, openWord } from './steps.js';

const FIELD = '[data-word-note-input]';
const STATUS = '.word-note-footer [role="status"]';

async function openNote(app) {
  await openWord(app, 0);
  await app.click('[data-item-study-tab="notes"]');
  await app.page.waitForSelector('[data-action="word-note-save"]:enabled');
}

async function write(app, text, outcome) {
  await app.type(FIELD, text);
  await app.waitForText('未保存', STATUS);
  await app.click('[data-action="word-note-save"]');
  await app.waitForText(outcome, STATUS);
}

test('a note edited on two devices shows the conflict, and either choice works', async (t) => {
  const first = await launchLearner(t);
  const { services, user } = first;
  const second = await launchLearner(t, { services, user: await signIn(services, user) });
  const isStored = (text) =>
    waitUntil(async () => (await services.call('/v1/notes', { user })).items[0]?.text === text, text);
  const [SAVED, CONFLICT] = [/^已保存$/, '其他设备已修改，草稿已保留'];

  await Promise.all([openNote(first), openNote(second)]);
  await write(first, '第一台写的', SAVED);
  await write(second, '第二台写的', CONFLICT);
  await second.waitForText('第一台写的', '.word-note-conflict');
  await second.clickText('保存我的内容');
  await isStored('第二台写的');

  await write(first, '第一台又改了', CONFLICT);
  await first.clickText('使用云端内容');
  await first.waitForText(SAVED, STATUS);
  assert.equal(await first.page.$eval(FIELD, (field) => field.value), '第二台写的');

  await first.type(FIELD, '还没保存的草稿');
  await first.page.reload();
  await waitUntilSettled(first);
  await openFromMe(first, '我的笔记');
  await first.type('[data-notes-search]', '没有这句');
  await first.waitForText('没有找到笔记');
  await first.type('[data-notes-search]', '第二台');
  await first.click('.note-card');
  await first.waitForText('未保存', STATUS);
  await first.clickText('保存笔记');
  await first.waitForText('还没保存的草稿', '.note-card');
  await isStored('还没保存的草稿');
});
