import { randomUUID } from 'node:crypto';
import assert from 'node:assert/strict';
import { test } from 'node:test';

import { useToolboxes } from './toolbox.js';

const toolbox = useToolboxes();
const SAVE_NOTE = /PUT \/v1\/notes\/item/;
const append = (text) => ({ query: ' Apple', mode: 'append', text });
const storedNote = async ({ device }, item = { word: 'apple' }) =>
  (await device.otherDevice().library.getWordNote(item)).text;

test('an operation id runs its content once, and no other content', async () => {
  const box = await toolbox();
  const [first, second] = await Promise.all([1, 2].map(() => box.run('save_note', append('a'), 'op')));
  assert.deepEqual([second, box.device.network.sent(SAVE_NOTE).length], [first, 1]);
  assert.equal(await box.failureOf('save_note', append('b'), 'op'), 'OPERATION_CONFLICT');
  box.restart();
  assert.equal(await box.failureOf('save_note', append('b'), 'op'), 'OPERATION_CONFLICT');
  assert.equal(await box.storage.clearOwner(box.user.id), 1);
});

test('a note is written once, wherever the connection broke', async (t) => {
  const breaks = { 'the request': 'dropRequest', 'the reply': 'dropReply' };
  for (const [lost, drop] of Object.entries(breaks)) {
    await t.test(`${lost} is lost`, async () => {
      const box = await toolbox();
      const { version } = await box.run('save_note', append('one'));
      for (const args of [{ targetKey: 'apple', text: 'two', version }, append('three')]) {
        box.device.network[drop](SAVE_NOTE);
        assert.equal(await box.failureOf('save_note', args, args.text), 'NOTE_SAVE_UNCONFIRMED');
        box.restart();
        assert.equal((await box.run('save_note', args, args.text)).verified, true);
      }
      assert.equal(await storedNote(box), 'two\nthree');
    });
  }
});

test('a note that another device has changed is never overwritten', async () => {
  const box = await toolbox();
  const { version } = await box.run('get_note', { targetKey: 'apple' });
  await box.device.otherDevice().library.saveWordNote({ word: 'apple' }, 'theirs');
  for (const args of [
    { ...append('mine'), version },
    { targetKey: 'apple', text: 'mine', version },
  ]) {
    assert.equal((await box.attempt('save_note', args)).requiresInput, true);
  }
  assert.equal(await storedNote(box), 'theirs');
});

test('a bad call fails before anything is sent', async () => {
  const box = await toolbox();
  const cases = [
    ['save_note', append('字'.repeat(1001)), 'INVALID_ARGUMENTS'],
    ['save_note', { targetKey: 'apple', text: 'no version' }, 'NOTE_VERSION_REQUIRED'],
    ['save_note', { text: 'no word' }, 'CONTENT_NOT_FOUND'],
    ['save_note', { ...append('a'), owner: 'x' }, 'INVALID_ARGUMENTS'],
    ['manage_favorite_wordbook', { action: 'rename', name: 'no id' }, 'INVALID_ARGUMENTS'],
    ['admin_accounts', { action: 'list' }, 'ROLE_DENIED'],
    ['list_feedback', { admin: true }, 'ROLE_DENIED'],
    ['find_accounts', { query: 'a', scope: 'all' }, 'ROLE_DENIED'],
    ['manage_learning_task', { action: 'cancel', taskId: 'a' }, 'ROLE_DENIED'],
  ];
  for (const [name, args, code] of cases)
    assert.equal(await box.failureOf(name, args), code, JSON.stringify(args));
  assert.deepEqual(box.device.network.requests, []);
});

test('a change of account during a call ends the run instead of answering', async () => {
  const box = await toolbox();
  const held = box.device.network.holdReply(/\/v1\/notes/);
  const listing = box.attempt('list_notes');
  await held.reached;
  box.device.cloud.saveSession(null);
  held.release();
  await assert.rejects(listing, { code: 'ACCOUNT_CHANGED' });
});

test('a phrase is filed under the key that the rest of the app uses', async () => {
  const box = await toolbox();
  const [hit] = (await box.run('search_dictionary', { query: 'give up' })).items;
  await box.run('save_note', { contentType: 'phrase', query: 'Give  up', mode: 'append', text: '放弃' });
  assert.equal(await storedNote(box, hit), '放弃');
  assert.equal((await box.run('list_notes')).items[0].display_text, 'give up');

  await box.run('change_favorite', { action: 'add', item: hit });
  const [listed] = (await box.run('list_favorites')).modelResult.items;
  await box.run('change_favorite', { action: 'remove', item: listed });
  assert.deepEqual((await box.run('list_favorites')).items, []);
});

test('a phrase that the lexicon lacks gets its note under its text, and an unknown id none', async () => {
  const box = await toolbox();
  const phrase = { contentType: 'phrase', mode: 'append', text: '羽毛笔' };
  await box.run('save_note', { ...phrase, query: ' Quill  And INK ' });
  const note = await box.run('get_note', { contentType: 'phrase', targetKey: 'quill and ink' });
  assert.deepEqual([note.text, note.target_key], ['羽毛笔', 'quill and ink']);
  assert.equal((await box.run('list_notes')).items[0].display_text, 'Quill And INK');
  assert.equal(await box.failureOf('save_note', { ...phrase, query: randomUUID() }), 'CONTENT_NOT_FOUND');
});

test('a favourites book is created once, changed, and deleted only with consent', async () => {
  const box = await toolbox();
  const manage = (args, operationId) => box.attempt('manage_favorite_wordbook', args, operationId);
  const names = async () =>
    (await box.device.otherDevice().library.getPersonalWordbooks()).map(({ name }) => name);
  box.device.network.dropReply(/POST \/v1\/wordbooks/);
  assert.equal((await manage({ action: 'create', name: '水果' }, 'op')).ok, false);
  box.restart();
  const { wordbookId } = await manage({ action: 'create', name: '水果' }, 'op');
  await manage({ action: 'rename', wordbookId, name: '果园' });
  await manage({ action: 'set_default', wordbookId });
  assert.equal(
    (await box.run('change_favorite', { action: 'add', item: { lemma: 'pear' } })).wordbookId,
    wordbookId,
  );
  assert.equal((await box.run('list_favorites', { wordbookId, query: 'PEA' })).items.length, 1);

  box.agrees = false;
  assert.equal((await manage({ action: 'delete', wordbookId }, 'delete')).question, '请确认删除这个收藏词本');
  assert.deepEqual([box.asked, (await names())[0], (await names()).length], [['果园'], '果园', 2]);
  box.agrees = true;
  assert.equal((await manage({ action: 'delete', wordbookId }, 'delete')).deleted, true);
  assert.equal((await names()).length, 1);
});

test('feedback is submitted once, and processed by an administrator', async () => {
  const [box, admin] = [await toolbox(), await toolbox({ role: 'admin' })];
  const [item] = (await box.run('search_dictionary', { query: 'apple' })).items;
  const args = { item, feedbackType: 'meaning', description: ' 释义有误 ' };
  await box.run('submit_feedback', args, 'op');
  box.restart();
  const { report } = await box.run('submit_feedback', args, 'op');
  await admin.run('process_feedback', {
    reportId: report.id,
    ownerId: box.user.id,
    status: 'resolved',
    note: '已改',
  });
  assert.deepEqual(
    (await box.run('list_feedback')).items.map(({ status, admin_note }) => [status, admin_note]),
    [['resolved', '已改']],
  );
});
