import { databaseOpener, requestResult } from '../../lib/indexed-db.js';
import { clamp } from '../../lib/values.js';
import { historyMetadata, isRecordOf } from './records.js';

/** @import { HistoryCursor, HistoryRequest } from '../engine/types.js' */

export const STORES = /** @type {const} */ (['tasks', 'history', 'history_index', 'folders']);
export const UNREADABLE = '任务恢复数据暂时无法读取';

const DEFAULT_PAGE_SIZE = 20;
const LARGEST_PAGE = 40;
const PIN_ORDER = ['pinOrder', 'updatedAt', 'id'];

/** @type {Record<string, Record<string, string[]>>} */
const INDEXES = {
  history_index: {
    owner_updated: ['ownerId', 'updatedAt', 'id'],
    owner_pin_updated: ['ownerId', ...PIN_ORDER],
    owner_folder_pin_updated: ['ownerId', 'folderId', ...PIN_ORDER],
  },
  folders: { owner_pin_updated: ['ownerId', ...PIN_ORDER] },
};

/**
 * Which conversation reopens after a restart.
 * @param {string} ownerId
 * @param {string | null} activeTaskId
 */
export function activePointer(ownerId, activeTaskId) {
  return { schemaVersion: 2, ownerId, activeTaskId };
}

/** @param {IDBFactory} indexedDB */
export function taskDatabase(indexedDB) {
  const messages = { missing: UNREADABLE, failed: UNREADABLE, blocked: UNREADABLE };
  return databaseOpener({ indexedDB, name: 'lumaquill-assistant-tasks-v1', version: 3, upgrade, messages });
}

/**
 * @param {IDBDatabase} database
 * @param {IDBTransaction} transaction
 */
function upgrade(database, transaction) {
  for (const name of STORES) {
    if (!database.objectStoreNames.contains(name)) database.createObjectStore(name);
    const store = transaction.objectStore(name);
    for (const [index, keyPath] of Object.entries(INDEXES[name] ?? {})) {
      if (!store.indexNames.contains(index)) store.createIndex(index, keyPath);
    }
  }
  const [tasks, history, entries] = STORES.map((name) => transaction.objectStore(name));
  eachRow(entries, (row) => row.update(historyMetadata(row.value)));
  // The first version kept one whole conversation for each owner.
  eachRow(tasks, (row) => {
    const record = row.value;
    if (!isRecordOf(record, row.key)) return;
    history.put(record, [record.ownerId, record.id]);
    entries.put(historyMetadata(record), [record.ownerId, record.id]);
    row.update(activePointer(record.ownerId, record.id));
  });
}

/**
 * @param {IDBObjectStore} store
 * @param {(row: IDBCursorWithValue) => void} visit
 */
function eachRow(store, visit) {
  const request = store.openCursor();
  request.onsuccess = () => {
    if (!request.result) return;
    visit(request.result);
    request.result.continue();
  };
}

/**
 * The keys that begin with `prefix`. A list sorts after every text and number.
 * @param {string[]} prefix
 */
export function keysUnder(prefix) {
  return IDBKeyRange.bound(prefix, [...prefix, []]);
}

/**
 * Pinned rows first, then the most recently updated.
 * @template {HistoryCursor} Item
 * @param {IDBObjectStore} store
 * @param {string} ownerId
 * @param {HistoryRequest} request
 * @returns {Promise<{ items: Item[], nextCursor: HistoryCursor | null }>}
 */
export async function readPage(store, ownerId, { limit, cursor, folderId }) {
  const size = clamp(Math.trunc(Number(limit)) || DEFAULT_PAGE_SIZE, 1, LARGEST_PAGE);
  const inFolder = typeof folderId === 'string';
  const prefix = inFolder ? [ownerId, folderId] : [ownerId];
  const range = cursor
    ? IDBKeyRange.bound(prefix, [...prefix, cursor.pinOrder, cursor.updatedAt, cursor.id], false, true)
    : keysUnder(prefix);
  const walk = store
    .index(inFolder ? 'owner_folder_pin_updated' : 'owner_pin_updated')
    .openCursor(range, 'prev');

  /** @type {Item[]} */
  const items = [];
  for (let row = await requestResult(walk); row; row = await requestResult(walk)) {
    if (items.length === size) {
      const { pinOrder, updatedAt, id } = items[size - 1];
      return { items, nextCursor: { pinOrder, updatedAt, id } };
    }
    items.push(row.value);
    row.continue();
  }
  return { items, nextCursor: null };
}
