// Moves the favourites of the older backend tables, and of this device's marks, into the library once.

import { chunks, unique } from '../../lib/values.js';
import { defaultBookId, refreshCatalog } from './catalog.js';
import { failure, isNetworkFailure } from './failures.js';
import { cachedFavorites, refreshFavorites } from './favorite-list.js';
import { flushEntry } from './flush.js';
import { FAVORITE_MIGRATION } from './record-ids.js';
import { favoriteBody, targetKey } from './target.js';

/** @import { Account } from './account.js' */
/** @import { Row } from './types.js' */

const ROWS_PER_REQUEST = 50;

/** @param {Account} account */
export function hasLegacyFavoriteMigration(account) {
  return account.value(FAVORITE_MIGRATION)?.completed === true;
}

/**
 * Resolves with every favourite as the service then has it: what was removed there stays removed.
 * @param {Account} account
 * @param {{ books?: Row[], items?: Row[], marks?: Row[] }} legacy
 */
export async function importLegacyFavorites(account, { books = [], items = [], marks = [] }) {
  const ownBooks = books.filter((book) => !book.is_system);
  const requests = [
    ...chunks(ownBooks, ROWS_PER_REQUEST).map((batch) => ({ books: batch, items: [] })),
    ...chunks(groupByTarget(account, books, [...items, ...marks]), ROWS_PER_REQUEST).map((batch) => ({
      books: [],
      items: batch,
    })),
  ];
  for (const body of requests) {
    const entry = account.newEntry({ method: 'POST', path: '/v1/legacy/favorites', body });
    await account.commit({ entries: [entry] });
    await flushEntry(account, entry);
  }

  try {
    if (ownBooks.length) await refreshCatalog(account, { reuse: false });
    await refreshFavorites(account, { force: true });
  } catch (error) {
    throw isNetworkFailure(error) ? failure('旧收藏迁移尚未完成，请联网后重试', 'MIGRATION_PENDING') : error;
  }
  await account.cache([{ id: FAVORITE_MIGRATION, data: { completed: true } }], () => true);
  return cachedFavorites(account);
}

/**
 * One favourite per target, with all its books.
 * @param {Account} account
 * @param {Row[]} books
 * @param {Row[]} rows
 */
function groupByTarget(account, books, rows) {
  const oldSystemBooks = books.filter((book) => book.is_system).map((book) => book.id);
  /** @type {Map<string, Row & { books: string[] }>} */
  const favorites = new Map();
  for (const row of rows.filter(({ is_favorite }) => is_favorite !== false)) {
    const key = targetKey(row);
    const favorite = favorites.get(key) ?? {
      ...favoriteBody(row, true),
      added_at: row.created_at ?? null,
      books: [],
    };
    if (row.wordbook_id)
      favorite.books.push(oldSystemBooks.includes(row.wordbook_id) ? account.systemBookId : row.wordbook_id);
    favorites.set(key, favorite);
  }
  // A mark only mirrors a favourite: it chooses the default book when no row names another.
  const fallback = [defaultBookId(account)];
  return [...favorites.values()].map((favorite) => ({
    ...favorite,
    books: favorite.books.length ? unique(favorite.books) : fallback,
  }));
}
