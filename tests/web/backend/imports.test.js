import assert from 'node:assert/strict';
import { randomUUID } from 'node:crypto';
import { test } from 'node:test';

import { useServices, whileOffline } from './devices.js';

const signUp = useServices();
const PUBLISH = /rpc\/create_member_personal_wordbook/;
const UPLOAD = /PUT \/v1\/rich\//;
const document = { schema: 'lumaquill.personal-vocabulary.v1', entries: [{ word: 'apple' }] };

/** An import whose word book exists already, so that `result` is known: a repeated request gives the same. */
async function prepareImport() {
  const device = await signUp();
  const request = {
    requestId: randomUUID(),
    title: '水果',
    items: [{ input_text: 'apple', meaning_zh: '苹果' }],
  };
  const result = await device.otherDevice().cloud.createPersonalWordbook(request);
  const save = (changes) =>
    device.library.saveRichWordbook('createPersonalWordbook', { ...request, ...changes }, document);
  return { device, network: device.network, result, save };
}

test('an import whose upload was lost resumes, after a restart, with the upload only', async () => {
  const { device, network, result, save } = await prepareImport();
  network.dropRequest(UPLOAD, 2);
  await assert.rejects(save(), TypeError);
  assert.deepEqual(
    await whileOffline(device, (library) => library.getRichRevision(result.revision_id)),
    document,
  );

  device.restart();
  await device.library.flush();
  assert.deepEqual(await device.otherDevice().library.getRichRevision(result.revision_id), document);
  assert.deepEqual(await save(), result);
  await assert.rejects(save({ title: '别的' }), { code: 'OPERATION_CONFLICT' });
  assert.deepEqual([network.sent(PUBLISH).length, network.sent(UPLOAD).length], [1, 3]);
});

test('an import that can never succeed does not stay in the outbox', async () => {
  const { device, network, result, save } = await prepareImport();
  await assert.rejects(save({ items: [] }), { message: '词书至少需要一个词条' });
  network.answer(UPLOAD, { error: 'NOT_FOUND' }, { status: 404 });
  await assert.rejects(save(), { code: 'NOT_FOUND' });
  await assert.rejects(device.library.getRichRevision(result.revision_id), { message: '词书已删除' });
  network.answer(PUBLISH, { message: '词书已更新' }, { status: 409 });
  await assert.rejects(save(), { message: '词书已更新' });
  assert.equal(await device.library.pendingCount(), 0);
});

test('a cached document stands in for the network, but not for a refusal or after a clearing', async () => {
  const { device, network, result, save } = await prepareImport();
  const read = () => device.library.getRichRevision(result.revision_id);
  await save();
  device.restart();
  assert.deepEqual(await whileOffline(device, read), document);
  network.answer(/GET \/v1\/rich/, { error: 'FORBIDDEN' }, { status: 403 });
  await assert.rejects(read(), { status: 403 });

  const held = network.holdReply(/GET \/v1\/rich/);
  const reading = read();
  await held.reached;
  assert.equal(await device.library.clearRichCache(), 1);
  held.release();
  await assert.rejects(reading, { code: 'CACHE_INVALIDATED' });
  assert.equal(await device.library.getCachedRichRevision(result.revision_id), null);
});

test("a word book's local copies go only when the service confirms that very deletion", async () => {
  const { device, network, result, save } = await prepareImport();
  const { library } = device;
  await save();
  const deletion = {
    wordbook_id: result.wordbook_id,
    owner_id: device.user.id,
    revision_ids: [result.revision_id],
  };
  network.answer(/delete/, { ...deletion, owner_id: randomUUID(), cleanup_complete: true });
  await assert.rejects(library.deleteUserWordbook(result.wordbook_id), { code: 'DELETE_UNCONFIRMED' });
  assert.deepEqual(await library.getCachedRichRevision(result.revision_id), document);

  network.answer(/delete/, { error: 'DELETION_CLEANUP_PENDING', deletion }, { status: 500 });
  await assert.rejects(library.deleteUserWordbook(result.wordbook_id), { code: 'DELETION_CLEANUP_PENDING' });
  assert.equal(await library.getCachedRichRevision(result.revision_id), null);
});
