import { isRecord } from '../../lib/values.js';
import { liveBook, requireBook } from './catalog.js';
import { checkedId, ignoreNetworkFailure, invalid } from './failures.js';
import { booksOf, favoriteId, refreshFavorites } from './favorite-list.js';
import { flushInBackground } from './flush.js';
import { queueOptimistic } from './optimistic.js';
import { BOOK, FAVORITE } from './record-ids.js';
import { favoriteBody, withKnownDetails } from './target.js';

/** @import { Account } from './account.js' */
/** @import { Favorite, Row } from './types.js' */

/**
 * Adds to the default book, or removes from every book.
 * @param {Account} account
 * @param {Row} item
 * @param {boolean} favorite
 */
export function setFavorite(account, item, favorite) {
  if (!favorite) return removeFromAllBooks(account, item);
  return changeMembership(account, item, (defaultId) => ({ action: 'add', book_id: defaultId }));
}

/**
 * Choosing a book takes the word out of the default one, where the star had put it.
 * @param {Account} account
 * @param {Row} item
 * @param {string} [bookId] the default book when absent
 */
export async function addToBook(account, item, bookId) {
  if (!bookId) return setFavorite(account, item, true);
  // Awaiting a book that is known already would let a later click overtake this one.
  const { id } = liveBook(account, bookId) ?? (await requireBook(account, bookId));
  return changeMembership(account, item, () => ({ action: 'add', book_id: id, remove_default: true }));
}

/**
 * @param {Account} account
 * @param {string} bookId
 * @param {Row} item
 */
export function removeFromBook(account, bookId, item) {
  const id = checkedId(bookId, '收藏本标识无效');
  return changeMembership(account, item, () => ({ action: 'remove', book_id: id }));
}

/**
 * @param {Account} account
 * @param {Row} item
 */
export function removeFromAllBooks(account, item) {
  return changeMembership(account, item, () => ({ action: 'remove_all', book_id: null }));
}

/**
 * @param {Account} account
 * @param {Row | string} itemOrId
 */
export async function getMemberships(account, itemOrId) {
  const id = favoriteId(isRecord(itemOrId) ? itemOrId : cachedById(account, itemOrId));
  if (!account.value(id)) await refreshFavorites(account).catch(ignoreNetworkFailure);
  return booksOf(account, account.value(id))
    .filter((bookId) => !account.value(BOOK + bookId)?.deleted)
    .map((bookId) => ({ wordbook_id: bookId }));
}

/**
 * @param {Account} account
 * @param {string} id
 */
function cachedById(account, id) {
  const favorite = account
    .values(FAVORITE)
    .find(({ word_id, phrase_id, user_entry_id, target_key }) =>
      [word_id, phrase_id, user_entry_id, target_key].includes(id),
    );
  if (!id || !favorite) throw invalid('请重新读取该词条后操作', 'TARGET_NOT_CACHED');
  return favorite;
}

/**
 * @param {Account} account
 * @param {Row} item
 * @param {(defaultId: string) => { action: string, book_id: string | null }} describeChange
 */
async function changeMembership(account, item, describeChange) {
  const value = await queueOptimistic(account, favoriteId(item), '/v1/favorites/membership', (defaultId) => {
    const change = describeChange(defaultId);
    const body = favoriteBody(item, change.action === 'add');
    return { ...withKnownDetails(body, account.value(favoriteId(item))), ...change };
  });
  flushInBackground(account);
  return { .../** @type {Favorite} */ (value), queued: true };
}
