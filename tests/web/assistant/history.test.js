import assert from 'node:assert/strict';
import { test } from 'node:test';

import { IDBFactory } from 'fake-indexeddb';

import { createCheckpointStore } from '../../../web/assistant/engine/index.js';
import { deferred } from '../../../web/lib/async.js';
import { requestResult } from '../../../web/lib/indexed-db.js';
import { calls, done, said, scriptedEngine } from './engines.js';

const record = (id, more) => ({
  schemaVersion: 1,
  ownerId: 'ann',
  id,
  receipts: [],
  status: 'completed',
  ...more,
});
const titles = ({ items }) => items.map(({ title }) => title);

test('an attachment can be removed as soon as the task shows that it has ended', async () => {
  /** @type {Promise<unknown> | undefined} */
  let removal;
  const rig = scriptedEngine(
    {},
    {
      onChange(snapshot) {
        if (snapshot?.status === 'completed' && !removal) removal = rig.engine.removeAttachment('a');
      },
    },
  );
  rig.plans.push(done('好'));
  await rig.engine.submit('看', { attachments: [{ id: 'a', name: 'a', kind: 'text', content: 'text' }] });
  await removal;
  assert.throws(() => rig.engine.getAttachment('a'), { message: '附件已不存在' });
});

test('an answer given as soon as a question shows is not lost while the run is still saving', async () => {
  /** @type {Promise<unknown> | undefined} */
  let answering;
  const ask = () => ({ requiresInput: true, question: '哪一本？', options: [{ label: '甲', value: 'a' }] });
  const rig = scriptedEngine(
    { pick: (args) => (args.book ? { verified: true, summary: `选了${args.book}` } : ask()) },
    {
      onChange(snapshot) {
        if (snapshot?.status === 'waiting' && !answering) answering = rig.engine.resume('a');
      },
    },
  );
  rig.plans.push(calls(['pick']), calls(['pick', { book: 'a' }]), done('选好了'));
  await rig.engine.submit('选书');
  const { status, messages } = await answering;
  assert.equal(status, 'completed');
  assert.deepEqual(messages.map(({ content }) => content).slice(-3), ['哪一本？', '甲', '选好了']);
});

test('a first-version database keeps its one conversation', async () => {
  const { indexedDB, engine } = scriptedEngine();
  const opening = indexedDB.open('lumaquill-assistant-tasks-v1', 1);
  const old = record('old', { chat: [{ role: 'user', content: '请帮我背单词' }], status: 'running' });
  opening.onupgradeneeded = () => opening.result.createObjectStore('tasks').put(old, 'ann');
  (await requestResult(opening)).close();

  const { title, status } = await engine.ready();
  assert.deepEqual([title, status, titles(await engine.listHistory())], ['背单词', 'paused', ['背单词']]);
});

test('pages hold at most 40, pinned first, and an owner is removed alone', async () => {
  const store = createCheckpointStore(scriptedEngine().indexedDB);
  for (let index = 0; index <= 40; index += 1) {
    await store.put('ann', record(`t${index}`, { title: String(index), updatedAt: index + 1 }));
  }
  await store.put('anna', record('other', { ownerId: 'anna' }));
  await store.updateHistory('ann', 't0', { pinned: true });

  const first = await store.list('ann', { limit: 100 });
  const second = await store.list('ann', { limit: 40, cursor: first.nextCursor });
  assert.deepEqual(
    [titles(first).slice(0, 2), titles(second), second.nextCursor],
    [['0', '40'], ['1'], null],
  );
  assert.equal((await store.list('ann', { limit: 0 })).items.length, 20);

  await store.remove('ann');
  assert.deepEqual([await store.get('ann'), (await store.list('ann')).items], [null, []]);
  assert.equal((await store.get('anna')).id, 'other');
});

test('a name, a folder and a read mark outlive later checkpoints; a deleted folder lets go', async () => {
  const rig = scriptedEngine();
  const folder = await rig.engine.createFolder(' 语法 ');
  await rig.engine.newTask({ folderId: folder.id });
  const { id, completionVersion } = await rig.ask('一', done('好'));
  await assert.rejects(rig.engine.updateHistory(id, { title: ' ' }), { code: 'ASSISTANT_HISTORY_NAME' });
  await rig.engine.updateHistory(id, { title: '从句' });
  assert.equal(await rig.engine.markRead(id, completionVersion), true);
  assert.equal((await rig.restart().ready()).unread, false);
  assert.equal((await rig.ask('二', done('好'))).unread, true);

  const inFolder = (folderId) => rig.engine.listHistory({ folderId }).then(titles);
  assert.deepEqual([await inFolder(folder.id), await inFolder('')], [['从句'], []]);
  await rig.engine.deleteFolder(folder.id);
  assert.deepEqual([await inFolder(folder.id), await inFolder('')], [[], ['从句']]);

  await rig.engine.deleteHistory(id);
  assert.deepEqual([rig.engine.current(), await rig.restart().ready(), await inFolder('')], [null, null, []]);
});

test('a completion can be marked as read the moment it is shown', async () => {
  const rig = scriptedEngine();
  let marking;
  rig.engine.subscribe(
    (task) => task?.unread && (marking ??= rig.engine.markRead(task.id, task.completionVersion)),
  );
  await rig.ask('问', done('答'));
  assert.deepEqual([await marking, (await rig.restart().ready()).unread], [true, false]);
});

test('a task goes on in the background without taking the focus back', async () => {
  const [asked, plan] = [deferred(), deferred()];
  const rig = scriptedEngine();
  const running = rig.ask('慢', () => (asked.resolve(), plan.promise));
  await asked.promise;
  const { id } = rig.engine.current();
  await rig.engine.newTask();
  await rig.ask('快', done('快答'));
  await assert.rejects(rig.engine.deleteHistory(id), { code: 'ASSISTANT_BUSY' });
  assert.equal(rig.engine.runningTask().id, id);

  plan.resolve(done('慢答'));
  await running;
  assert.equal((await rig.restart().ready()).title, '快');
  const opened = await rig.engine.openHistory(id);
  assert.deepEqual([said(opened), opened.unread], [['慢', '慢答'], true]);
});

test('an attachment shows until its removal is stored, and stays when the save fails', async () => {
  const store = createCheckpointStore(new IDBFactory());
  let gate = Promise.resolve();
  const rig = scriptedEngine(
    {},
    { checkpointStore: { ...store, put: (...args) => gate.then(() => store.put(...args)) } },
  );
  const names = () => rig.engine.current().attachments.map(({ name }) => name);
  rig.plans.push(done('好'));
  await rig.engine.submit('看', {
    attachments: ['a', 'b'].map((id) => ({ id, name: id, kind: 'text', content: id })),
  });

  const held = deferred();
  gate = held.promise;
  const removal = rig.engine.removeAttachment('a');
  await new Promise((resolve) => setTimeout(resolve, 10));
  assert.deepEqual(names(), ['a', 'b']);
  held.resolve();
  await removal;
  assert.deepEqual(names(), ['b']);

  gate = Promise.reject(new Error('disk full'));
  gate.catch(() => {});
  await assert.rejects(rig.engine.removeAttachment('b'), { message: '附件删除未能保存，请重试' });
  assert.deepEqual(names(), ['b']);
  gate = Promise.resolve();
  await rig.restart().ready();
  assert.deepEqual(names(), ['b']);
});

test('an oversized picture is stored without its data, and a removed attachment stays removed', async () => {
  const rig = scriptedEngine();
  const picture = (id, length) => ({
    id,
    name: id,
    kind: 'image',
    dataUrl: 'x'.repeat(length),
    content: 'text',
  });
  rig.plans.push(done('好'));
  await rig.engine.submit('看', {
    attachments: [picture('a', 220_000), picture('b', 220_001), picture('c', 1)],
  });
  await rig.engine.removeAttachment('c');

  await rig.restart().ready();
  const [a, b] = ['a', 'b'].map(rig.engine.getAttachment);
  assert.deepEqual([a.dataUrl.length, b.dataUrl, b.content], [220_000, undefined, 'text']);
  assert.throws(() => rig.engine.getAttachment('c'), { message: '附件已不存在' });
});
