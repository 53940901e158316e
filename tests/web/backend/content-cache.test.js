import assert from 'node:assert/strict';
import { test } from 'node:test';

import { CONTENT_TTL, RETRY_DELAY, create, isFresh } from '../../../web/backend/library/content-cache.js';

const NOW = Date.parse('2026-03-01');

function createCache(disk = new Map(), clock = { time: NOW }) {
  return create({
    openDatabase: async () => disk,
    read: async (database, key) => database.get(key),
    write: async (database, record) => database.set(record.cacheKey, record),
    now: () => clock.time,
  });
}

test('a record is fresh within its life, schema and version', () => {
  for (const [changes, fresh] of [
    [{}, true],
    [{ cachedAt: NOW - CONTENT_TTL }, false],
    [{ cachedAt: NOW + 300_000 }, true],
    [{ cachedAt: NOW + 301_000 }, false],
    [{ contentVersion: 'old' }, false],
    [{ schemaVersion: 0 }, false],
  ]) {
    const record = { schemaVersion: 1, contentVersion: 'v', cachedAt: NOW, ...changes };
    assert.equal(isFresh(record, { version: 'v', now: NOW }), fresh, JSON.stringify(changes));
  }
});

test('stale content is served while it is refreshed, and a failure is not retried for a minute', async () => {
  const [disk, clock] = [new Map(), { time: NOW }];
  const cache = createCache(disk, clock);
  await cache.seed('book', 'seeded');
  const stale = await cache.load('book', async () => null);
  assert.equal(stale.data, 'seeded');
  await assert.rejects(stale.refresh, { message: '词库数据为空' });
  assert.equal((await cache.load('book', assert.fail)).refresh, null);

  clock.time += RETRY_DELAY;
  await (
    await cache.load('book', async () => 'new')
  ).refresh;
  const restarted = createCache(disk, clock);
  await restarted.seed('book', 'seeded');
  const { data, refresh } = await restarted.load('book', assert.fail);
  assert.deepEqual([data, refresh], ['new', null]);
});

test('first loads share one request, and a broken disk does not stop them', async (t) => {
  const cache = createCache({ get: () => assert.fail(), set: () => assert.fail() });
  const loader = t.mock.fn(async () => 'rows');
  const loads = await Promise.all([cache.load('book', loader), cache.load('book', loader)]);
  assert.deepEqual([loads[1].data, loads[1].source, loader.mock.callCount()], ['rows', 'network', 1]);
});
