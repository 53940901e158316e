import assert from 'node:assert/strict';
import { test } from 'node:test';

import { deferred } from '../../../web/lib/async.js';
import { createCachedReads } from '../../../web/lib/cached-reads.js';
import { errorWith } from '../../../web/lib/errors.js';

const MAX_AGE = 100;

function screen() {
  const world = { actor: 'teacher', time: 1, requests: [] };
  const reads = createCachedReads({ getActor: () => world.actor, now: () => world.time });
  const read = () => world.requests[world.requests.push(deferred()) - 1].promise;
  return Object.assign(world, {
    reads,
    paint: () => reads.view('key', MAX_AGE, read),
    async answer(index, outcome) {
      const request = world.requests[index];
      (outcome instanceof Error ? request.reject : request.resolve)(outcome);
      await request.promise.catch(() => {});
    },
  });
}

test('an answer that a change or another account has overtaken is never shown', async () => {
  for (const overtake of [(page) => page.reads.invalidate(), (page) => (page.actor = 'other')]) {
    const page = screen();
    page.paint();
    overtake(page);
    page.paint();
    await page.answer(1, 'new');
    await page.answer(0, 'old');
    assert.equal(page.paint().data, 'new');
  }
});

test('a failed refresh keeps the old answer unless it was a refusal, and painting it asks nothing', async () => {
  for (const [status, data] of [
    [503, 'first'],
    [403, null],
  ]) {
    const page = screen();
    page.paint();
    await page.answer(0, 'first');
    page.time += MAX_AGE;
    assert.deepEqual(page.paint(), { data: 'first', error: '', loading: true });
    await page.answer(1, errorWith('不行', { status }));
    assert.deepEqual(page.paint(), { data, error: '不行', loading: false });

    page.reads.forgetFailures();
    assert.equal(page.paint().loading, true);
  }
});
