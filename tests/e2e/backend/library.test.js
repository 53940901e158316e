import assert from 'node:assert/strict';
import { test } from 'node:test';

import { launchApp, waitUntil } from '../support/index.js';

const apple = { word: 'apple', meaning: '苹果' };

const isFavorite = (app) =>
  app.page.evaluate(async (item) => {
    await LumaquillApp.privateLibrary.ready();
    return LumaquillApp.privateLibrary.isFavorite(item);
  }, apple);

const storedCounts = (app) =>
  app.page.evaluate(async () => {
    const result = (request) => new Promise((resolve) => (request.onsuccess = () => resolve(request.result)));
    const database = await result(indexedDB.open('lumaquill-private-library-v1'));
    const count = (name) => result(database.transaction(name).objectStore(name).count());
    return { records: await count('records'), outbox: await count('outbox') };
  });

test('a favourite made while the services are down is delivered by the next start, and goes with its account', async (t) => {
  const app = await launchApp(t, { role: 'user' });
  const { services, user } = app;
  const signedIn = () => waitUntil(() => app.page.evaluate(() => LumaquillApp.getOwnerId()));
  await signedIn();
  await services.kill();
  await app.page.evaluate((item) => LumaquillApp.privateLibrary.setFavorite(item, true), apple);
  await app.restart();
  assert.equal(await isFavorite(app), true);
  assert.equal((await storedCounts(app)).outbox, 1);

  await app.quit();
  await services.restart();
  await app.start();
  await waitUntil(async () => (await storedCounts(app)).outbox === 0);
  const { items } = await services.call('/v1/favorites', { user });
  assert.deepEqual(
    items.map((item) => [item.meaning_zh, item.is_favorite]),
    [['苹果', true]],
  );

  await signedIn();
  await app.page.evaluate((id) => LumaquillApp.session.finishDeletedAccount(id), user.id);
  assert.deepEqual(await storedCounts(app), { records: 0, outbox: 0 });
});

test('public content is read from the disk after a restart', async (t) => {
  const app = await launchApp(t, { services: false });
  const load = (content) =>
    app.page.evaluate(
      async (fresh) => (await LumaquillApp.contentCache.load('probe', async () => fresh)).data,
      content,
    );
  await load('first');
  await app.restart();
  assert.equal(await load('second'), 'first');
});
