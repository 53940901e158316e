import assert from 'node:assert/strict';
import { randomUUID } from 'node:crypto';
import { test } from 'node:test';

import { targetKey } from '../../../web/backend/library/private-library.js';
import { useServices, whileOffline } from './devices.js';

const signUp = useServices();
const MEMBERSHIP = /PUT \/v1\/favorites\/membership/;
const apple = { word: 'Apple', meaning: '苹果' };
const pear = { word: 'pear' };

const favoriteKeys = async ({ library }) =>
  (await library.getAllFavorites({ force: true }))
    .filter((item) => item.is_favorite)
    .map((item) => item.target_key);
const bookSummary = async ({ library }, options) =>
  (await library.getPersonalWordbooks(options)).map((book) => `${book.name} ${book.word_count}`);

test('a target is known by its type and its normalised key', () => {
  const id = randomUUID();
  assert.equal(targetKey({ word: ' Ａpple ' }), 'word:apple');
  assert.equal(targetKey({ phraseId: id, phraseKey: 'phr_0123456789abcdef' }), 'phrase:phr_0123456789abcdef');
  assert.equal(targetKey({ user_entry_id: id.toUpperCase() }), `unmatched:${id}`);
  for (const item of [{}, { word: 'a\nb' }, { phraseId: id, phraseKey: 'give up' }, { userEntryId: '7' }]) {
    assert.throws(() => targetKey(item), { code: 'INVALID_TARGET' });
  }
});

test('a favourite made offline shows at once, survives a restart and is sent once', async () => {
  const device = await signUp();
  await whileOffline(device, (library) => library.setFavorite(apple, true));
  assert.ok(device.library.isFavorite(apple));

  device.restart();
  await device.library.ready();
  assert.ok(device.library.isFavorite(apple));
  const results = await Promise.all([device.library.flush(), device.library.flush()]);
  assert.deepEqual(results[1], { completed: 1, pending: 0 });
  assert.equal(device.network.sent(MEMBERSHIP).length, 1);
  assert.deepEqual(await bookSummary(device.otherDevice()), ['收藏单词 1']);
});

test('an addition whose reply was lost does not bring back what another device then removed', async () => {
  const device = await signUp();
  await whileOffline(device, (library) => library.setFavorite(apple, true));
  device.network.dropReply(MEMBERSHIP);
  await assert.rejects(device.library.flush(), TypeError);

  const other = device.otherDevice();
  await other.library.setFavorite(apple, false);
  await other.library.flush();
  await device.library.flush();
  assert.deepEqual(device.library.favoriteState(apple), { known: true, is_favorite: false });
});

test("a second toggle is replayed on the first one's answer, and an older list overwrites neither", async () => {
  const device = await signUp();
  const { library, network, heard } = device;
  const [first, list] = [network.holdReply(MEMBERSHIP), network.holdReply(/GET \/v1\/favorites/)];
  await library.setFavorite(apple, true);
  await first.reached;
  const listing = library.listFavorites();
  await list.reached;
  await library.setFavorite(apple, false);
  first.release();
  await library.flush();
  list.release();

  assert.deepEqual((await listing).items, []);
  assert.deepEqual(
    heard.favorites.map(({ item }) => item.is_favorite),
    [true, false, false, false],
  );
  assert.deepEqual(await favoriteKeys(device.otherDevice()), []);
});

test('refused writes are undone and reported, and those behind them are delivered', async () => {
  const device = await signUp();
  const { library, heard } = device;
  const [gone, kept] = [
    await library.createPersonalWordbook('旧的'),
    await library.createPersonalWordbook('阅读'),
  ];
  const other = device.otherDevice().library;
  await other.deletePersonalWordbook(gone.id);
  await other.flush();

  await whileOffline(device, async () => {
    await library.addWordToPersonalWordbook(apple, gone.id);
    await library.renamePersonalWordbook(kept.id, '收藏单词');
    await library.setFavorite(pear, true);
  });
  await assert.rejects(library.flush(), { code: 'INVALID_BOOK' });

  assert.deepEqual(library.favoriteState(apple), { known: true, is_favorite: false });
  assert.equal(heard.favorites.find(({ error }) => error).previous.is_favorite, true);
  assert.deepEqual(
    heard.refusals.map(({ code }) => code),
    ['BOOK_EXISTS'],
  );
  assert.ok((await bookSummary(device, { cached: true })).includes('阅读 0'));
  assert.deepEqual(await favoriteKeys(device), ['pear']);
  assert.equal(await library.pendingCount(), 0);
});

test('an error page, a failed refresh or a pause keeps the outbox, and a shorter pause does not end a longer one', async () => {
  const device = await signUp();
  const { library, network } = device;
  await whileOffline(device, () => library.setFavorite(apple, true));
  network.intercept(MEMBERSHIP, () => new Response('<h1>Not Found</h1>', { status: 404 }));
  await assert.rejects(library.flush(), { code: 'SERVICE_UNAVAILABLE' });

  network.answer(MEMBERSHIP, {}, { status: 401 });
  network.answer(/refresh_token/, { message: 'blocked' }, { status: 403 });
  await assert.rejects(library.flush(), { code: 'SERVICE_UNAVAILABLE' });

  const busy = (seconds) => Response.json({}, { status: 429, headers: { 'Retry-After': seconds } });
  network.intercept(/notes/, () => busy('3600'));
  network.intercept(/settings/, () => longer.then(() => busy('10')));
  const shorter = assert.rejects(library.getSettings(), { status: 429 });
  const longer = assert.rejects(library.listWordNotes(), { retryAfter: 300 });
  await shorter;
  device.clockAheadMs = 200_000;
  await assert.rejects(library.flush(), { code: 'RATE_LIMITED' });
  device.clockAheadMs = 300_000;
  assert.equal((await library.flush()).completed, 1);
});

test("the next account sees nothing of the first, whose writes wait for the first's return", async () => {
  const [device, next] = [await signUp(), await signUp()];
  const { library, cloud, network } = device;
  await whileOffline(device, () => Promise.all([apple, pear].map((item) => library.setFavorite(item, true))));
  const held = network.holdReply(MEMBERSHIP);
  const flushing = library.flush();
  await held.reached;
  cloud.saveSession(next.user.session);
  held.release();

  await assert.rejects(flushing, { code: 'ACCOUNT_CHANGED' });
  assert.equal(library.isFavorite(apple), false);
  assert.deepEqual([await favoriteKeys(device), await library.pendingCount()], [[], 0]);
  await assert.rejects(library.clearAccountLocalData(device.user.id), { code: 'ACCOUNT_CHANGED' });

  cloud.saveSession(device.user.session);
  await library.flush();
  assert.deepEqual((await favoriteKeys(device.otherDevice())).sort(), ['apple', 'pear']);
});

test('the star follows the default book, and falls back to the system book when that is deleted', async () => {
  const device = await signUp();
  const { library } = device;
  const book = await library.createPersonalWordbook('阅读');
  await whileOffline(device, async () => {
    await Promise.all([library.setDefaultPersonalWordbook(book.id), library.setFavorite(apple, true)]);
    assert.deepEqual(await bookSummary(device), ['阅读 1', '收藏单词 0']);
    await library.deletePersonalWordbook(book.id);
    await library.setFavorite(pear, true);
    assert.deepEqual(await bookSummary(device), ['收藏单词 1']);
  });
  await library.flush();
  for (const each of [device, device.otherDevice()]) {
    assert.deepEqual([await bookSummary(each), await favoriteKeys(each)], [['收藏单词 1'], ['pear']]);
  }
});

test('a book whose creation went unanswered is not made twice', async () => {
  const device = await signUp();
  device.network.dropReply(/POST \/v1\/wordbooks/);
  await assert.rejects(device.library.createPersonalWordbook('阅读'), TypeError);
  assert.deepEqual(await bookSummary(device, { cached: true, catalogOnly: true }), ['收藏单词 null']);
  await device.library.createPersonalWordbook('阅读');
  assert.deepEqual(await bookSummary(device), ['收藏单词 0', '阅读 0']);
});

test('older favourites are moved with their books and order, except those removed since', async () => {
  const device = await signUp();
  const { library, network } = device;
  await library.setFavorite(pear, false);
  const [system, own] = [
    { id: randomUUID(), is_system: true },
    { id: randomUUID(), name: '旧本子' },
  ];
  const items = Array.from({ length: 120 }, (_, day) => ({
    word: `word${day}`,
    wordbook_id: own.id,
    created_at: new Date(Date.UTC(2025, 0, 1 + day)).toISOString(),
  }));
  const marks = [pear, items[0], { word: 'never', is_favorite: false }].map(({ word, is_favorite }) => ({
    word,
    is_favorite,
  }));
  await library.importLegacyFavorites({
    books: [system, own],
    items: [...items, { ...apple, wordbook_id: system.id }],
    marks,
  });

  assert.ok(await library.hasLegacyFavoriteMigration());
  const reads = network.sent(/GET \/v1\/favorites/).length;
  assert.deepEqual(await bookSummary(device), ['收藏单词 1', '旧本子 120']);
  const words = (await library.getPersonalWordbookItems(own.id)).map(({ word }) => word);
  assert.deepEqual(words, items.map(({ word }) => word).reverse());
  assert.equal(network.sent(/GET \/v1\/favorites/).length, reads);
});

test('a practice keeps a click made during a save, and stops at a conflict until it is read again', async () => {
  const device = await signUp();
  const { library, network } = device;
  const { id } = await library.createPersonalWordbook('阅读');
  const step = (number) => ({ number, question: { id: 'q', prompt: 'not stored' } });
  await library.saveLocalFavoritePractice(id, step(1), 0);
  network.dropReply(/PUT .*practice/);
  await assert.rejects(library.saveFavoritePractice(id, step(1), 0), TypeError);
  await library.saveLocalFavoritePractice(id, step(2), 0);
  assert.equal((await library.saveFavoritePractice(id, step(1), 0)).revision, 1);
  const { state, dirty, baseRevision } = await library.getFavoritePractice(id);
  assert.deepEqual([state, dirty, baseRevision], [{ number: 2, question: { id: 'q' } }, true, 1]);

  await device.otherDevice().library.saveFavoritePractice(id, step(9), 1);
  await assert.rejects(library.saveFavoritePractice(id, step(2), 1), { code: 'PRACTICE_CONFLICT' });
  await assert.rejects(library.saveFavoritePractice(id, step(2), 2), { code: 'PRACTICE_CONFLICT' });
  assert.equal((await library.getFavoritePractice(id)).state.number, 9);
  assert.equal((await library.saveFavoritePractice(id, step(10), 2)).revision, 3);
});
