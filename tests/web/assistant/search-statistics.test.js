import assert from 'node:assert/strict';
import { test } from 'node:test';
import { createSearchStatistics } from '../../../web/assistant/capabilities/search-statistics.js';

const MANIFEST = {
  schema_version: 2,
  application_id: 1280398130,
  content_version: 'v1',
  database_sha256: 'aa',
  counts: { targets: 30, words: 20, phrases: 10 },
};
const manifest = (changes) => JSON.stringify({ ...MANIFEST, ...changes });

function statistics({ body = manifest(), status = 200, pack = { installed: false } } = {}) {
  const world = { time: 0, requests: 0 };
  world.read = createSearchStatistics({
    getSearchPack: () => ({
      metadata: async () => pack,
      manifestUrl: () => 'https://packs.test/latest.json',
    }),
    async fetch() {
      world.requests += 1;
      return new Response(body, { status });
    },
    now: () => world.time,
  });
  return world;
}

const installed = (more) => ({ pack: { installed: true, contentVersion: 'v1', ...more } });

const CASES = [
  ['no pack', {}, { countScope: 'published', totalEntries: 30, words: 20 }],
  ['a pack that counts itself', installed({ entryCount: 7 }), { countScope: 'installed', totalEntries: 7 }],
  ['the published pack', installed(), { source: 'matching-published-manifest', totalEntries: 30 }],
  ['a pack of another digest', installed({ databaseSha256: 'bb' }), { countScope: 'published' }],
  [
    'parts that exceed the total',
    { body: manifest({ counts: { targets: 25, words: 20, phrases: 10 } }) },
    { totalEntries: 25, words: null, splitAvailable: false },
  ],
  ['the largest manifest', { body: manifest().padEnd(65_536) }, { available: true }],
  [
    'one byte more',
    { body: manifest().padEnd(65_537) },
    { available: false, publishedError: '搜索包清单过大' },
  ],
  ['a refusal', { status: 503 }, { countScope: 'unknown', publishedError: '搜索包清单读取失败（503）' }],
  ['a foreign manifest', { body: manifest({ application_id: 1 }) }, { published: null, verified: false }],
];

for (const [name, situation, expected] of CASES) {
  test(`the search statistics with ${name}`, async () => {
    const result = await statistics(situation).read();
    assert.deepEqual(result, { ...result, ...expected });
  });
}

test('the manifest is asked for once a minute', async () => {
  const world = statistics();
  await Promise.all([world.read(), world.read()]);
  world.time = 59_999;
  await world.read();
  assert.equal(world.requests, 1);
  world.time = 60_000;
  await world.read();
  assert.equal(world.requests, 2);
});
