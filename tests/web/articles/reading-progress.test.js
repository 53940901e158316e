import assert from 'node:assert/strict';
import { test } from 'node:test';

import { IDBFactory } from 'fake-indexeddb';

import { create } from '../../../web/articles/progress/reading-progress.js';
import { createProgressStore } from '../../../web/articles/progress/store.js';
import { launchServices } from '../../e2e/support/services.js';
import { createDevice } from '../support/device.js';

const DAY_MS = 24 * 60 * 60 * 1000;

test('reading marks', async (t) => {
  const services = await launchServices(t);
  const user = await services.createUser();

  function device() {
    const { cloud, network } = createDevice(services, user);
    const indexedDB = new IDBFactory();
    const clock = { time: Date.now() };
    const now = () => (clock.time += 1);
    const progress = create({ cloud, indexedDB, now });
    const open = (articleId, content, rest, options) =>
      progress.open(user.id, { articleId, content, ...rest }, options);
    const rows = () => createProgressStore({ indexedDB, now }).list(user.id);
    return { progress, network, clock, open, rows };
  }

  await t.test(
    'a mark waits for the network, and finds the same text under another id, translated or not',
    async () => {
      const [first, second] = [device(), device()];
      first.network.offline = true;
      const { completedAt } = await first.progress.complete(
        user.id,
        (await first.open('article:a', '他来了。')).key,
      );
      await assert.rejects(first.progress.sync(user.id));
      first.network.offline = false;
      await first.progress.sync(user.id);
      assert.ok((await first.rows()).every(({ pending }) => !pending));
      assert.doesNotMatch(JSON.stringify([first.network.requests, await first.rows()]), /他来了/);

      const found = await second.open('article:b', 'He came.', {
        sourceDescriptor: { content: '他来了。\r\n' },
      });
      assert.deepEqual([found.completedAt, found.pending], [completedAt, true]);
      await second.progress.sync(user.id);
      assert.equal((await device().open('article:b', 'Edited.')).completedAt, completedAt);
    },
  );

  await t.test('a mark that is made during the lookup wins', async () => {
    const { progress, network, open } = device();
    const { key } = await open('article:c', 'C.', {}, { localOnly: true });
    const reply = network.holdReply(/article_reading_progress/);
    const opening = open('article:c', 'C.');
    await reply.reached;
    const mark = await progress.complete(user.id, key);
    reply.release();
    assert.deepEqual(await opening, mark);
  });

  await t.test('a reset ends what is running, and another owner is refused', async () => {
    const { progress, open, rows } = device();
    const opening = open('article:d', 'D.');
    progress.reset();
    await assert.rejects(opening, /账号已切换/);
    await assert.rejects(progress.complete('someone', 'a'.repeat(64)), /请先登录当前账号/);
    assert.deepEqual(await rows(), []);
  });

  await t.test('unmarked chapters are forgotten in time, and marks with the account', async () => {
    const { progress, clock, open, rows } = device();
    await progress.complete(user.id, 'e'.repeat(64));
    for (let index = 0; index < 105; index += 1)
      await open(`article:${index}`, 'E.', {}, { localOnly: true });
    await progress.sync(user.id);
    assert.equal((await rows()).length, 101);
    clock.time += 31 * DAY_MS;
    await progress.sync(user.id);
    assert.equal((await rows()).length, 1);
    await progress.clearOwner(user.id);
    assert.deepEqual(await rows(), []);
  });
});
