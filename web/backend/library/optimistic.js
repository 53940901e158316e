// Changes to favourites and to the default book are shown at once, and replayed on whatever the service
// then makes of the changes before them.

import { unique } from '../../lib/values.js';
import { defaultBookId, defaultFlagChanges } from './catalog.js';
import { isRefusal, unconfirmed } from './failures.js';
import { asCached, booksOf, favoritesRead } from './favorite-list.js';
import { DEFAULT_BOOK } from './record-ids.js';

/** @import { Account } from './account.js' */
/** @import { Changes, RequestEntry, Row } from './types.js' */

/**
 * Resolves with the record's new value.
 * @param {Account} account
 * @param {string} recordId
 * @param {string} path
 * @param {(defaultId: string) => Row} makeBody gets the default book as the changes before this one leave it
 */
export function queueOptimistic(account, recordId, path, makeBody) {
  return account.inTurn(async () => {
    const defaultId = defaultBookId(account);
    const previous =
      account.value(recordId) ?? (recordId === DEFAULT_BOOK ? { default_book_id: defaultId } : null);
    const optimistic = { previous, defaultId, addedAt: account.nowIso() };
    const entry = account.newEntry({ method: 'PUT', path, body: makeBody(defaultId), recordId, optimistic });
    const value = applyChange(account, previous, entry);
    await show(account, recordId, value, { entries: [entry] });
    return value;
  });
}

/**
 * Resolves with the service's refusal, if that is its answer.
 * @param {Account} account
 * @param {RequestEntry} entry
 */
export async function deliverOptimistic(account, entry) {
  let answer;
  try {
    answer = await account.send(entry);
  } catch (error) {
    if (!isRefusal(error)) throw error;
    await settle(account, entry, { error });
    return error;
  }
  await settle(account, entry, { value: confirmedValue(account, entry, answer) });
}

/**
 * @param {Account} account
 * @param {RequestEntry} entry
 * @param {Row} answer
 */
function confirmedValue(account, entry, { item, default_book_id }) {
  if (entry.recordId === DEFAULT_BOOK) {
    return {
      default_book_id: default_book_id || item?.default_book_id || item?.book_id || entry.body.book_id,
    };
  }
  if (!item) throw unconfirmed();
  return asCached(account, item);
}

/**
 * @param {Account} account
 * @param {RequestEntry} entry
 * @param {{ value?: Row, error?: unknown }} outcome
 */
function settle(account, entry, { value, error }) {
  return account.inTurn(async () => {
    const recordId = String(entry.recordId);
    const queued = await account.entriesOf(recordId);
    const settled = queued.find(({ id }) => id === entry.id);
    if (!settled) return;

    // A refused first addition leaves a tombstone, so that an older copy of the marks cannot bring it back.
    let current = value ?? settled.optimistic?.previous ?? asCached(account, favoriteFields(settled), []);
    const later = queued.filter((other) => other !== settled);
    for (const next of later) {
      if (next.optimistic) next.optimistic.previous = current;
      current = applyChange(account, current, next);
    }
    await show(account, recordId, current, { entries: later, delivered: [settled] }, error);
  });
}

/**
 * @param {Account} account
 * @param {Row | null} previous
 * @param {RequestEntry} entry
 * @returns {Row}
 */
function applyChange(account, previous, entry) {
  const { action, book_id: bookId, remove_default: removeDefault } = entry.body;
  if (entry.recordId === DEFAULT_BOOK) return { default_book_id: bookId };

  const held = booksOf(account, previous);
  const changed = { ...previous, ...favoriteFields(entry) };
  if (action !== 'add')
    return asCached(account, changed, action === 'remove' ? held.filter((id) => id !== bookId) : []);

  const kept = held.filter((id) => !removeDefault || id !== entry.optimistic?.defaultId);
  const added = { ...changed, added_at: entry.optimistic?.addedAt, added_to: bookId };
  return asCached(account, added, unique([...kept, bookId]));
}

/** @param {RequestEntry} entry */
function favoriteFields({ body: { action, book_id, remove_default, operation_id, ...favorite } }) {
  return favorite;
}

/**
 * Writes the record, which waits for the last of `entries`, together with the outbox, and tells the page.
 * @param {Account} account
 * @param {string} recordId
 * @param {Row} value
 * @param {Changes} outboxChanges
 * @param {unknown} [error]
 */
async function show(account, recordId, value, outboxChanges, error) {
  const isDefaultChange = recordId === DEFAULT_BOOK;
  const previous = isDefaultChange ? null : account.value(recordId);
  const record = { id: recordId, data: value, pendingOperationId: outboxChanges.entries?.at(-1)?.id };
  const flags = isDefaultChange ? defaultFlagChanges(account, value.default_book_id) : [];
  await account.commit({ ...outboxChanges, records: [record, ...flags] });

  favoritesRead(account).drop();
  const item = isDefaultChange ? null : account.value(recordId);
  const change = { ownerId: account.owner, defaultBookId: defaultBookId(account), previous, item, error };
  account.surroundings.onFavoriteChange?.(change);
}
