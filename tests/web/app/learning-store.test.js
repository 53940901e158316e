import assert from 'node:assert/strict';
import { test } from 'node:test';
import { IDBFactory, IDBKeyRange } from 'fake-indexeddb';
import { create } from '../../../web/app/learning/store.js';
import { requestResult } from '../../../web/lib/indexed-db.js';

function openStore() {
  const indexedDB = new IDBFactory();
  const rowsOf = (name) => async (mode) => {
    const database = await requestResult(indexedDB.open('lumaquill_learning_v1'));
    return database.transaction(name, mode).objectStore(name);
  };
  const runtimeRows = rowsOf('runtime');
  return {
    store: create({ indexedDB, keyRange: IDBKeyRange }),
    runtimeRows,
    progressRows: rowsOf('progress'),
  };
}

const queueOf = (length) => Array.from({ length }, (_, index) => ({ itemId: `w${index}:new:1`, attempt: 1 }));
const runtimeWith = (itemCount, queue = queueOf(itemCount)) => ({
  study: {
    session: { sessionId: 's', queue, contentPool: Array.from({ length: itemCount }, (_, id) => ({ id })) },
  },
});

const answer = (ownerId, changes) => ({
  event: { event_id: 'e', user_id: ownerId },
  progressKey: 'id:w',
  progress: { reviewStage: 1 },
  dailyDate: '2026-10-06',
  daily: { totalActions: 1 },
  runtime: runtimeWith(64),
  updatedAt: 5,
  ...changes,
});

const sizes = ({ progress, activity, outbox, runtime }) =>
  [Object.keys(progress), Object.keys(activity), outbox, runtime?.study.session.contentPool ?? []].map(
    (list) => list.length,
  );

test('an answer is stored whole or not at all', async () => {
  const { store } = openStore();
  const refusals = [
    [{ runtime: { unstorable() {} } }, { name: 'DataCloneError' }],
    [{ daily: null }, /本地学习事务缺少必要数据/],
    [{ event: { event_id: 'e', user_id: 'bob' } }, /学习记录与当前账号不匹配/],
    [{ runtime: { cloudOwnerId: 'bob' } }, /运行状态与当前账号不匹配/],
  ];
  for (const [changes, error] of refusals)
    await assert.rejects(store.commitLearningAnswer('ann', answer('ann', changes)), error);
  assert.deepEqual(sizes(await store.hydrate('ann')), [0, 0, 0, 0]);

  await store.commitLearningAnswer('ann', answer('ann'));
  assert.deepEqual(sizes(await store.hydrate('ann')), [1, 1, 1, 64]);
});

test('a large session is written once, again when it changes, and a small one has no pool', async () => {
  const { store, runtimeRows } = openStore();
  const versionAfterSaving = async (itemCount) => {
    await store.saveRuntime('ann', runtimeWith(itemCount));
    return (await requestResult((await runtimeRows()).get('study-content:ann')))?.version;
  };
  const first = await versionAfterSaving(64);
  assert.equal(await versionAfterSaving(64), first);
  assert.notEqual(await versionAfterSaving(65), first);
  assert.equal(await versionAfterSaving(63), undefined);
});

test("a session whose stored items are missing or another's is dropped, and every record is kept", async () => {
  const damages = {
    'a pool of another session': async (rows) => {
      const row = await requestResult((await rows()).get('study-content:ann'));
      await requestResult((await rows('readwrite')).put({ ...row, sessionId: 'other' }));
    },
    'no pool': async (rows) => requestResult((await rows('readwrite')).delete('study-content:ann')),
    'a page of the queue missing': async (rows) =>
      requestResult((await rows('readwrite')).delete('study-queue:ann:1')),
  };
  for (const [damage, inflict] of Object.entries(damages)) {
    const { store, runtimeRows } = openStore();
    await store.commitLearningAnswer('ann', answer('ann', { runtime: runtimeWith(64, queueOf(100)) }));
    await inflict(runtimeRows);

    const read = await store.hydrate('ann');
    assert.equal(read.sessionLost, true, damage);
    assert.deepEqual([read.runtime.study.session, sizes({ ...read, runtime: null })], [null, [1, 1, 1, 0]]);
    await store.saveRuntime('ann', read.runtime);
    assert.equal((await store.hydrate('ann')).sessionLost, false, damage);
  }
});

test("clearing an account leaves none of its rows and all of another's", async () => {
  const { store, runtimeRows } = openStore();
  for (const owner of ['ann', 'bob']) await store.commitLearningAnswer(owner, answer(owner));
  await store.clearOwner('ann');
  assert.deepEqual(sizes(await store.hydrate('ann')), [0, 0, 0, 0]);
  assert.deepEqual(sizes(await store.hydrate('bob')), [1, 1, 1, 64]);
  assert.doesNotMatch((await requestResult((await runtimeRows()).getAllKeys())).join(), /ann/);
});

test('a long queue is kept in pages, an answer adds to the last alone, and it comes back in order', async () => {
  const { store, runtimeRows } = openStore();
  const row = async (key) => requestResult((await runtimeRows()).get(key));
  const mark = async (key) => {
    const marked = { ...(await row(key)), mark: 1 };
    await requestResult((await runtimeRows('readwrite')).put(marked));
  };
  const queue = queueOf(100);
  await store.saveRuntime('ann', runtimeWith(1, queue));
  assert.deepEqual((await row('ann')).value.study.session.queue, []);
  for (const page of [0, 2, 3]) await mark(`study-queue:ann:${page}`);

  // An answer puts a later pass of the first word a few places on, and a retry at the end.
  const answered = [...queue.slice(0, 5), { itemId: 'w0:new:2', attempt: 1 }, ...queue.slice(5)];
  answered.push({ ...queue[7], attempt: 2 });
  await store.commitLearningAnswer('ann', answer('ann', { runtime: runtimeWith(1, answered) }));
  assert.deepEqual(
    await Promise.all([0, 2, 3].map(async (page) => (await row(`study-queue:ann:${page}`)).mark)),
    [1, 1, undefined],
  );
  assert.deepEqual((await store.hydrate('ann')).runtime.study.session.queue, answered);
});

test('a runtime stored whole by an older version is read as it was', async () => {
  const { store, runtimeRows } = openStore();
  const runtime = runtimeWith(0, queueOf(100));
  await store.hydrate('ann');
  await requestResult((await runtimeRows('readwrite')).put({ ownerId: 'ann', value: runtime, updatedAt: 1 }));
  assert.deepEqual((await store.hydrate('ann')).runtime, runtime);
});

test("a long history is read in pages, all of it and nothing of another account's", async () => {
  const { store } = openStore();
  const history = (count, from = 0) =>
    Object.fromEntries(Array.from({ length: count }, (_, n) => [`id:w${from + n}`, { reviewStage: n % 7 }]));
  // Accounts whose ids begin alike never reach into each other's pages.
  await store.mergeSnapshot('ann', { progress: history(2500) });
  for (const owner of ['anna', 'an', 'ann x'])
    await store.mergeSnapshot(owner, { progress: history(3, 9000) });

  const pages = [];
  const { progress } = await store.hydrate('ann', {
    eachPage(page) {
      pages.push(Object.keys(page).length);
      for (const record of Object.values(page)) record.seen = true;
    },
  });
  assert.deepEqual(pages, [1000, 1000, 500]);
  assert.deepEqual(
    progress,
    Object.fromEntries(
      Object.entries(history(2500)).map(([key, record]) => [key, { ...record, seen: true }]),
    ),
  );
});

test('a record whose id does not follow the account is still read, from the account index', async () => {
  const { store, progressRows } = openStore();
  await store.mergeSnapshot('ann', { progress: { 'id:w1': { reviewStage: 1 } } });
  const stray = { recordId: 'w2', ownerId: 'ann', key: 'id:w2', value: { reviewStage: 2 }, updatedAt: 1 };
  await requestResult((await progressRows('readwrite')).put(stray));
  const { progress } = await store.hydrate('ann');
  assert.deepEqual(progress, { 'id:w1': { reviewStage: 1 }, 'id:w2': { reviewStage: 2 } });
});
