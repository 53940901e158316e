import { toMilliseconds } from '../../lib/dates.js';
import { perAccount } from './account.js';
import { ignoreNetworkFailure, isNetworkFailure } from './failures.js';
import { BOOK, FAVORITE, FAVORITE_LIST_STATE } from './record-ids.js';
import { createReusedRead, readEveryPage } from './reused-read.js';
import { targetKey } from './target.js';

/** @import { Account } from './account.js' */
/** @import { Favorite, Row } from './types.js' */

const LIST_LIFE_MS = 30_000;
const DEFAULT_PAGE_SIZE = 50;
const FULL_READ_PAGE_SIZE = 100;

export const favoritesRead = perAccount(() => createReusedRead(LIST_LIFE_MS));

/** @param {Row} item */
export const favoriteId = (item) => FAVORITE + targetKey(item);

/**
 * A favourite from before there were books is in the system book.
 * @param {Account} account
 * @param {Row | null} favorite
 * @returns {string[]}
 */
export function booksOf(account, favorite) {
  if (favorite?.books?.length) return favorite.books;
  return favorite?.is_favorite ? [account.systemBookId] : [];
}

/**
 * A favourite as it is cached. The service may not have heard yet of a book that was deleted here.
 * @param {Account} account
 * @param {Row} favorite
 * @param {string[]} [heldBy]
 */
export function asCached(account, favorite, heldBy = booksOf(account, favorite)) {
  const books = heldBy.filter((id) => !account.value(BOOK + id)?.deleted);
  return /** @type {Favorite} */ ({ ...favorite, books, is_favorite: books.length > 0, storage: 'r2' });
}

/**
 * Tombstones included.
 * @param {Account} account
 * @returns {Favorite[]}
 */
export function cachedFavorites(account) {
  return sortFavoriteItems(account.values(FAVORITE));
}

/**
 * @param {Account} account
 * @param {{ cursor?: string | null, limit?: number, includeTombstones?: boolean, signal?: AbortSignal }} [options]
 * @returns {Promise<{ items: Favorite[], cursor: string | null, truncated: boolean, offline?: boolean }>}
 */
export async function listFavorites(
  account,
  { cursor, limit = DEFAULT_PAGE_SIZE, includeTombstones, signal } = {},
) {
  /** @param {Favorite} favorite */
  const isListed = (favorite) => includeTombstones || favorite.is_favorite;
  const mayReplace = account.beginRead();
  try {
    const page = await readPage(account, { cursor, limit }, mayReplace, signal);
    const unlisted = cursor
      ? []
      : account.ids(FAVORITE).filter((id) => !page.ids.includes(id) && !mayReplace(id));
    const items = [...unlisted, ...page.ids].map((id) => account.value(id));
    return { items: items.filter(isListed), cursor: page.cursor, truncated: Boolean(page.cursor) };
  } catch (error) {
    if (cursor || !isNetworkFailure(error)) throw error;
    return {
      items: cachedFavorites(account).filter(isListed),
      cursor: null,
      truncated: false,
      offline: true,
    };
  }
}

/**
 * Brings every favourite into the cache. Fails when the service cannot be reached.
 * @param {Account} account
 * @param {{ force?: boolean }} [options]
 */
export function refreshFavorites(account, { force } = {}) {
  if (force) favoritesRead(account).drop();
  return favoritesRead(account).run(account.now, async () => {
    await readEveryPage((cursor) =>
      readPage(account, { cursor, limit: FULL_READ_PAGE_SIZE }, account.beginRead()),
    );
    await account.cache([{ id: FAVORITE_LIST_STATE, data: { updatedAt: account.now() } }], () => true);
  });
}

/**
 * Newest first, tombstones included.
 * @param {Account} account
 * @param {{ cached?: boolean, force?: boolean }} [options]
 */
export async function getAllFavorites(account, { cached, force } = {}) {
  if (!cached) await refreshFavorites(account, { force }).catch(ignoreNetworkFailure);
  return cachedFavorites(account);
}

/**
 * Newest addition first.
 * @template {Partial<Favorite>} Item
 * @param {readonly Item[]} items
 * @param {string} [bookId]
 */
export function sortFavoriteItems(items, bookId) {
  return items
    .map((item) => ({ item, time: additionTime(item, bookId) }))
    .sort((a, b) => b.time - a.time)
    .map(({ item }) => item);
}

/**
 * @param {Partial<Favorite>} item
 * @param {string} [bookId]
 */
function additionTime(item, bookId) {
  if (item.added_to && (!bookId || item.added_to === bookId)) return toMilliseconds(item.added_at);
  const additions = (bookId ? [bookId] : (item.books ?? []))
    .map((id) => item.membership_ops?.[id])
    .map((change) => (change?.present && change.order > (item.clear_order ?? '') ? change.order : ''))
    .map((order) => (order.includes('|') ? toMilliseconds(order.split('|')[0]) : 0));
  return Math.max(0, ...additions) || toMilliseconds(item.added_at || item.updated_at || item.created_at);
}

/**
 * @param {Account} account
 * @param {{ cursor?: string | null, limit: number }} query
 * @param {(id: string) => boolean} mayReplace
 * @param {AbortSignal} [signal]
 */
async function readPage(account, query, mayReplace, signal) {
  const page = await account.service.request('/v1/favorites', { query, signal });
  /** @type {Row[]} */
  const items = page.items ?? [];
  const records = items.map((item) => ({ id: favoriteId(item), data: asCached(account, item) }));
  await account.cache(records, mayReplace);
  return { ids: records.map(({ id }) => id), cursor: /** @type {string | null} */ (page.cursor ?? null) };
}
