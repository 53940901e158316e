import { isUuid, randomEventId } from '../../lib/ids.js';
import { defaultBookId, liveBook, liveBooks, refreshCatalog, requireBook } from './catalog.js';
import { checkedId, ignoreNetworkFailure, invalid, unconfirmed } from './failures.js';
import {
  asCached,
  cachedFavorites,
  favoritesRead,
  getAllFavorites,
  refreshFavorites,
  sortFavoriteItems,
} from './favorite-list.js';
import { flushInBackground } from './flush.js';
import { queueOptimistic } from './optimistic.js';
import { queueWrite, sendNow } from './plain-writes.js';
import { BOOK, DEFAULT_BOOK, FAVORITE, FAVORITE_LIST_STATE } from './record-ids.js';

/** @import { Account } from './account.js' */
/** @import { Book, Favorite } from './types.js' */

const BOOKS_PATH = '/v1/wordbooks';
const LONGEST_NAME = 120;

/** @param {string} name */
const isValidName = (name) => name !== '' && [...name].length <= LONGEST_NAME;

/**
 * The default book first, then the oldest.
 * @param {Account} account
 * @param {{ cached?: boolean, catalogOnly?: boolean }} [options]
 */
export async function listBooks(account, { cached, catalogOnly } = {}) {
  if (!cached) {
    const reads = [
      refreshCatalog(account, { reuse: false }),
      ...(catalogOnly ? [] : [refreshFavorites(account)]),
    ];
    await Promise.all(reads.map((read) => read.catch(ignoreNetworkFailure)));
  }
  return countedBooks(account, !catalogOnly || isListComplete(account));
}

/**
 * All that is cached, for painting without a request.
 * @param {Account} account
 */
export function favoriteSnapshot(account) {
  const complete = isListComplete(account);
  return {
    ownerId: account.owner,
    complete,
    books: countedBooks(account, complete),
    favorites: cachedFavorites(account),
  };
}

/**
 * @param {Account} account
 * @param {string} bookId
 * @param {{ cached?: boolean, force?: boolean }} [options]
 */
export async function getBookItems(account, bookId, options = {}) {
  const id = checkedId(bookId, '收藏本标识无效');
  if (!options.cached) await refreshCatalog(account, { reuse: !options.force }).catch(ignoreNetworkFailure);
  const favorites = await getAllFavorites(account, options);
  if (account.value(BOOK + id)?.deleted) return [];
  const held = favorites.filter((favorite) => favorite.books.includes(id));
  return sortFavoriteItems(held, id).map((favorite) => ({
    ...favorite,
    lemma: favorite.display_text,
    word: favorite.display_text,
    normalized_lemma:
      favorite.content_type === 'word' ? favorite.target_key : favorite.display_text.toLowerCase(),
    raw_meaning: favorite.meaning_zh,
    wordbook_id: id,
    is_favorite: true,
    is_mastered_override: false,
  }));
}

/** @param {Account} account */
export async function getBookUsage(account) {
  await refreshCatalog(account, { reuse: true }).catch(ignoreNetworkFailure);
  return { favorite_wordbooks: liveBooks(account).length };
}

/**
 * A book is shown only once the service has made it.
 * @param {Account} account
 * @param {string} name
 * @param {{ id?: string, operationId?: string }} [options]
 * @returns {Promise<Book>}
 */
export async function createBook(account, name, options = {}) {
  const title = String(name ?? '').trim();
  if (!isValidName(title)) throw invalid('收藏本名称长度无效', 'INVALID_BOOK');
  const explicitId = options.id && checkedId(options.id, '收藏本标识无效');
  const existing = explicitId ? liveBook(account, explicitId) : null;
  if (existing?.name === title) return existing;

  const entry = await account.inTurn(async () => {
    const queued = (await account.outbox())
      .flatMap((other) => (!other.kind && other.confirmedOnly ? [other] : []))
      .find(({ body }) => (explicitId ? body.id === explicitId : body.name === title));
    if (queued) return queued;

    const id = explicitId || randomEventId();
    const request = { method: 'POST', path: BOOKS_PATH, body: { id, name: title }, recordId: BOOK + id };
    const created = account.newEntry({ ...request, id: options.operationId, confirmedOnly: true });
    await account.commit({ entries: [created] });
    return created;
  });
  const { item } = await sendNow(account, entry);
  if (!item) throw unconfirmed();
  return { ...item, storage: 'r2' };
}

/**
 * @param {Account} account
 * @param {string} bookId
 * @param {string} name
 */
export async function renameBook(account, bookId, name) {
  const title = String(name ?? '').trim();
  if (!isUuid(bookId) || !isValidName(title)) throw invalid('收藏本名称或标识无效', 'INVALID_BOOK');
  const book = await requireBook(account, bookId);
  return patchBook(account, book, { name: title });
}

/**
 * @param {Account} account
 * @param {string} bookId
 */
export async function deleteBook(account, bookId) {
  const book = await requireBook(account, bookId);
  if (book.id === account.systemBookId) throw invalid('系统收藏本不能删除', 'SYSTEM_BOOK');
  const deleted = await patchBook(account, { ...book, is_default: false }, { deleted: true });

  await account.inTurn(() => {
    const records = account
      .ids(FAVORITE)
      .map((id) => ({ id, data: account.value(id), pendingOperationId: account.pendingOperation(id) }))
      .filter(({ data }) => data.books.includes(book.id))
      .map((record) => ({ ...record, data: asCached(account, record.data) }));
    return account.commit({ records });
  });
  favoritesRead(account).drop();
  return deleted;
}

/**
 * @param {Account} account
 * @param {string} bookId
 */
export async function setDefaultBook(account, bookId) {
  // Awaiting a book that is known already would let a later star overtake this change.
  const { id } = liveBook(account, bookId) ?? (await requireBook(account, bookId));
  await queueOptimistic(account, DEFAULT_BOOK, `${BOOKS_PATH}/default`, () => ({ book_id: id }));
  flushInBackground(account);
  return { default_book_id: id, queued: true };
}

/**
 * @param {Account} account
 * @param {Book} book
 * @param {Partial<Book>} body
 */
async function patchBook(account, book, body) {
  const value = { ...book, ...body, updated_at: account.nowIso() };
  await queueWrite(
    account,
    { method: 'PATCH', path: `${BOOKS_PATH}/${book.id}`, body, recordId: BOOK + book.id },
    value,
  );
  flushInBackground(account);
  return { ...value, queued: true };
}

/** @param {Account} account */
function isListComplete(account) {
  return account.value(FAVORITE_LIST_STATE) !== null;
}

/**
 * @param {Account} account
 * @param {boolean} countsKnown
 */
function countedBooks(account, countsKnown) {
  const defaultId = defaultBookId(account);
  /** @type {Favorite[]} */
  const favorites = countsKnown ? account.values(FAVORITE) : [];
  return liveBooks(account)
    .map((book) => ({
      ...book,
      is_default: book.id === defaultId,
      word_count: countsKnown ? favorites.filter(({ books }) => books.includes(book.id)).length : null,
    }))
    .sort((a, b) => Number(b.is_default) - Number(a.is_default) || a.created_at.localeCompare(b.created_at));
}
