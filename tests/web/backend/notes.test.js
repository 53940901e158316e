import assert from 'node:assert/strict';
import { test } from 'node:test';

import { useServices, whileOffline } from './devices.js';

const signUp = useServices();
const SAVE = /PUT \/v1\/notes\/item/;
const apple = { word: 'apple', meaning: '苹果' };
const serviceText = async (device) => (await device.otherDevice().library.getWordNote(apple)).text;

test('a note holds 1000 characters, and is found by its meaning', async () => {
  const { library } = await signUp();
  await assert.rejects(library.saveWordNote(apple, '🍎'.repeat(1001)), { code: 'NOTE_TOO_LONG' });
  assert.equal((await library.saveWordNote(apple, '🍎'.repeat(1000))).queued, false);
  await library.saveWordNote({ target_key: 'apple' }, 'saved by its target alone');
  assert.equal((await library.listWordNotes({ q: '苹果' })).items.length, 1);
});

test('a save made while another is in flight builds on it, and replaces only the unsent', async () => {
  const device = await signUp();
  const { library, network } = device;
  const held = network.holdReply(SAVE);
  await library.saveWordNote(apple, 'one', { background: true });
  await held.reached;
  for (const text of ['two', 'three']) await library.saveWordNote(apple, text, { background: true });
  held.release();
  await library.flush();

  const [first, last, ...more] = network.sent(SAVE).map(({ body }) => body);
  assert.deepEqual([last.base_version, more], [first.operation_id, []]);
  assert.equal(await serviceText(device), 'three');
});

test("a lost reply does not make a conflict of one's own next save, even after a restart", async () => {
  const device = await signUp();
  device.network.dropReply(SAVE);
  assert.equal((await device.library.saveWordNote(apple, 'one')).offline, true);
  device.restart();
  assert.equal((await device.library.saveWordNote(apple, 'two', { version: null })).conflict, false);
  assert.equal(await serviceText(device), 'two');
});

test('a conflict keeps both texts, holds up nothing else, and ends when the learner chooses', async () => {
  const device = await signUp();
  const { library } = device;
  await library.saveWordNote(apple, 'start');
  const other = device.otherDevice().library;
  await other.saveWordNote(apple, 'theirs', await other.getWordNote(apple));

  const note = await library.saveWordNote(apple, 'mine');
  assert.deepEqual([note.conflict, note.text, note.remote.text], [true, 'mine', 'theirs']);
  assert.equal((await library.saveWordNote(apple, 'still mine', { version: note.version })).conflict, true);
  await library.patchSettings({ rich_wordbook_prompt: 'prompt' });
  assert.deepEqual(await library.flush(), { completed: 1, pending: 1, conflicts: 1 });

  await library.saveWordNote(apple, 'mine', { version: note.remote.version });
  assert.deepEqual([await serviceText(device), await library.pendingCount()], ['mine', 0]);
});

test('a refused note stays as a draft, and is not sent again until it is saved again', async () => {
  for (const [status, code] of [
    [403, 'FORBIDDEN'],
    [409, 'NOTE_OPERATION_SUPERSEDED'],
  ]) {
    const device = await signUp();
    await device.library.saveWordNote(apple, 'start');
    device.network.answer(SAVE, { error: code, message: '不行' }, { status });
    await assert.rejects(device.library.saveWordNote(apple, 'draft'), { code });

    device.restart();
    assert.deepEqual(await device.library.flush(), { completed: 0, pending: 0 });
    const { text, unsynced, syncError, remote, version } = await device.library.getWordNote(apple);
    assert.deepEqual([text, unsynced, syncError, remote.text], ['draft', true, '不行', 'start']);
    await device.library.saveWordNote(apple, text, { version });
    assert.equal(await serviceText(device), 'draft');
  }
});

test('a save that finishes during a read wins, and a refused read is not answered from the cache', async () => {
  const device = await signUp();
  const { library, network } = device;
  const held = network.holdReply(/GET \/v1\/notes\/item/);
  const reading = library.getWordNote(apple);
  await held.reached;
  await library.saveWordNote(apple, 'new');
  held.release();
  assert.equal((await reading).text, 'new');

  const { text, offline } = await whileOffline(device, () => library.getWordNote(apple));
  assert.deepEqual([text, offline], ['new', true]);
  network.answer(/notes/, { error: 'FORBIDDEN' }, { status: 403 });
  await assert.rejects(library.getWordNote(apple), { status: 403 });
});

test('settings and a report made offline are shown, delivered, and the report handled', async () => {
  const [device, admin] = [await signUp(), await signUp({ role: 'admin' })];
  const { library } = device;
  const report = await whileOffline(device, async () => {
    await library.patchSettings({ rich_wordbook_prompt: '提示' });
    return library.submitFeedback({ word_text: 'apple', feedback_type: 'meaning', build: 170400 });
  });
  assert.equal((await library.listFeedback()).items[0].id, report.id);
  await assert.rejects(library.getSettings({ requireOnline: true }), { code: 'SETTINGS_SYNC_PENDING' });
  await library.flush();
  assert.equal((await library.getSettings({ requireOnline: true })).rich_wordbook_prompt, '提示');

  await admin.library.listAdminFeedback();
  await admin.library.updateFeedback(report.id, 'resolved', '已改');
  const { items } = await library.listFeedback();
  assert.deepEqual(
    items.map((item) => [item.status, item.admin_note, Boolean(item.handled_at)]),
    [['resolved', '已改', true]],
  );
});
