// The host's own commands, called by its own page.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { deferred } from '../../../web/lib/async.js';
import { launchApp, waitUntil } from '../support/index.js';
import { launchHttpsServer } from '../support/https-server.js';

test('a slow request to a relay holds up no other command', async (t) => {
  const held = deferred();
  const relay = await launchHttpsServer(t, async () => ({ body: await held.promise }));
  const app = await launchApp(t, { services: false, env: relay.env });
  const { page } = app;
  const invoke = (...call) =>
    page.evaluate((sent) => __LUMAQUILL_SHELL__.invoke(...sent).catch((error) => ({ error })), call);

  await page.evaluate((url) => {
    globalThis.slow = { answered: false };
    globalThis.slow.answer = LumaquillApp.cloud
      .nativeAiRequest({ url, body: '{}' })
      .finally(() => (globalThis.slow.answered = true));
  }, relay.url);
  await waitUntil(() => relay.requests.length === 1, 'the relay to be asked');

  const status = await invoke('search_pack_status');
  assert.equal(typeof status.installed, 'boolean');
  assert.match((await invoke('search_local_pack', { limit: 3 })).error, /`query`/);
  assert.match((await invoke('Search_pack_status')).error, /not found/);
  assert.equal(await page.evaluate(() => globalThis.slow.answered), false);

  held.resolve('late');
  assert.deepEqual(await page.evaluate(() => globalThis.slow.answer), { status: 200, body: 'late' });
});
