import assert from 'node:assert/strict';
import { test } from 'node:test';

import { statusText } from '../../../web/notes/editor-view.js';
import { create } from '../../../web/notes/word-note-controller.js';
import { useServices } from '../backend/devices.js';
import { memoryStorage } from '../support/device.js';

const signUp = useServices();
const apple = { word: 'Apple', meaning: '苹果' };

/** The editor on a device, as a freshly loaded page has it. */
function openEditor(device, storage = memoryStorage()) {
  const editor = create({
    getOwnerId: () => device.cloud.sessionUserId(),
    privateLibrary: device.library,
    root: { querySelectorAll: () => [] },
    storage,
  });
  device.heard.notes = { push: (note) => editor.receiveChange(note, note) };
  return {
    ...editor,
    status: () => statusText(editor.entry(apple)),
    async write(text) {
      editor.edit(apple, text);
      await editor.save(apple);
      await device.library.flush();
    },
  };
}

const CHOICES = [
  ['keeping my text', (editor) => editor.save(apple, true), '第二台', 1],
  ['taking the other text in study', (editor) => editor.useRemote(apple, 'study'), '第一台', 1],
  ['taking the other text on the notes page', (editor) => editor.useRemote(apple, 'page'), '第一台', 0],
];
for (const [choice, choose, expected, writes] of CHOICES) {
  test(`a conflict outlives a reload, and is ended by ${choice}`, async () => {
    const first = await signUp();
    const second = first.otherDevice();
    const storage = memoryStorage();
    const [one, two] = [openEditor(first), openEditor(second, storage)];
    await Promise.all([one.load(apple), two.load(apple)]);
    await one.write('第一台');
    await two.write('第二台');
    assert.equal(two.status(), '其他设备已修改，草稿已保留');

    second.restart();
    const reloaded = openEditor(second, storage);
    const { text, remote } = await reloaded.load(apple, true);
    assert.deepEqual([text, remote.text], ['第二台', '第一台']);

    second.network.requests.length = 0;
    await choose(reloaded);
    assert.equal((await second.library.flush()).pending, 0);
    assert.equal(second.network.sent(/^PUT/).length, writes);
    assert.deepEqual([reloaded.entry(apple).text, reloaded.status()], [expected, '已保存']);
    assert.equal((await one.load(apple, true)).text, expected);

    await reloaded.write('之后的修改');
    assert.equal(reloaded.status(), '已保存');
  });
}

test('a draft returns after a reload, and is never replaced by a newer note', async () => {
  const device = await signUp();
  const storage = memoryStorage();
  const editor = openEditor(device, storage);
  await editor.load(apple);
  editor.edit(apple, '草稿');

  const reloaded = openEditor(device, storage);
  await reloaded.load(apple, true);
  assert.deepEqual([reloaded.entry(apple).text, reloaded.status()], ['草稿', '未保存']);

  await device.otherDevice().library.saveWordNote(apple, '别处写的');
  await reloaded.load(apple, true);
  await reloaded.save(apple);
  assert.deepEqual([reloaded.entry(apple).text, reloaded.status()], ['草稿', '其他设备已修改，草稿已保留']);
});

test('what is typed during a save stays as the next draft', async () => {
  const device = await signUp();
  const editor = openEditor(device);
  await editor.load(apple);
  editor.edit(apple, '一');
  const saving = editor.save(apple);
  editor.edit(apple, '一二');
  await saving;
  await device.library.flush();
  assert.deepEqual([editor.entry(apple).text, editor.status()], ['一二', '未保存']);
});

test('1000 code points are saved and 1001 are not', async () => {
  const device = await signUp();
  const editor = openEditor(device);
  await editor.load(apple);
  await editor.write('😀'.repeat(1000));
  assert.equal(editor.status(), '已保存');
  await editor.write('😀'.repeat(1001));
  assert.equal(editor.status(), '未保存');
});
