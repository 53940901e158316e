// The host's side of the offline dictionary, with the pack that the content build ships.
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import { once } from 'node:events';
import { readFile } from 'node:fs/promises';
import { test } from 'node:test';
import { BUILD } from './support/host.js';
import { launchApp, onCleanup } from './support/index.js';

const SHIPPED_MANIFEST = `${BUILD}/content/releases/search-packs/v2/latest.json`;

test('the shipped pack passes the host’s checks, and answers once the services are gone', async (t) => {
  const shipped = JSON.parse(await readFile(SHIPPED_MANIFEST, 'utf8'));
  const { searchPackUrl } = JSON.parse(await readFile(`${BUILD}/../config/deployment.json`, 'utf8'));
  const app = await launchApp(t);
  const invoke = (command, args) =>
    app.page.evaluate((...call) => __LUMAQUILL_SHELL__.invoke(...call), command, args);

  const installed = await invoke('install_search_pack', { manifestUrl: `${searchPackUrl}/latest.json` });
  assert.equal(installed.contentVersion, shipped.content_version);

  await app.services.stop();
  await app.restart();
  assert.deepEqual(await invoke('search_pack_status', {}), {
    installed: true,
    contentVersion: shipped.content_version,
    storage: `${app.environment.XDG_DATA_HOME}/Lumaquill/SearchPacks`,
    bytes: shipped.uncompressed_bytes,
  });
  const firstHits = {
    Ｃａｔ: 'cat',
    elephnat: 'elephant',
    苹果: 'apple',
    went: 'go',
    'ele phant': 'elephant',
    'look froward to': 'look forward to',
  };
  for (const [query, expected] of Object.entries(firstHits)) {
    const [first] = await invoke('search_local_pack', { query, limit: 1 });
    assert.equal(first.display_text, expected, query);
  }

  const otherProcess = spawn('flock', [`${installed.storage}/.search-pack.lock`, '-c', 'echo held; cat']);
  onCleanup(t, () => otherProcess.stdin.end());
  await once(otherProcess.stdout, 'data');
  const refusal = await app.page.evaluate(() =>
    __LUMAQUILL_SHELL__.invoke('search_pack_status').catch(String),
  );
  assert.equal(refusal, '离线搜索包正在更新，请稍后重试');
});
