import assert from 'node:assert/strict';
import { test } from 'node:test';
import { launchApp } from '../support/index.js';

test('the worker reads the shipped word relations', async (t) => {
  const app = await launchApp(t, { services: false });
  // Asked directly, because the page would hide its failure by reading the file itself.
  const answer = await app.page.evaluate(async () => {
    const worker = new Worker('/word-relations-worker.js');
    worker.postMessage({ force: true });
    const { data: message } = await new Promise((resolve) => (worker.onmessage = resolve));
    return message.error ?? LumaquillWordRelations.getEntry(message.data, 'Inspect').roots.parts.length;
  });
  assert.equal(answer, 2);
});
