import { requestResult, transact } from '../../lib/indexed-db.js';
import { failure } from '../failure.js';
import { STORES, UNREADABLE, activePointer, keysUnder, readPage, taskDatabase } from './database.js';
import { historyMetadata } from './records.js';

/** @import { CheckpointRecord, HistoryCursor, HistoryEntry, HistoryFolder, HistoryRequest } from '../engine/types.js' */
/** @typedef {Record<(typeof STORES)[number], IDBObjectStore>} Stores */
/** @typedef {NonNullable<ReturnType<typeof createCheckpointStore>>} CheckpointStore */

/** @param {string} message */
const failed = (message) => () => Promise.reject(failure('ASSISTANT_CHECKPOINT_FAILED', message));

/** @type {(store: IDBObjectStore, ownerId: string, id: string) => Promise<any>} */
const read = (store, ownerId, id) => requestResult(store.get([ownerId, id]));

/**
 * The conversations of this device. Each operation is one transaction. Null where there is no IndexedDB.
 * @param {IDBFactory | undefined} [indexedDB]
 */
export function createCheckpointStore(indexedDB = globalThis.indexedDB) {
  if (!indexedDB) return null;
  const open = taskDatabase(indexedDB);

  /**
   * @template {unknown[]} Values
   * @template Result
   * @param {IDBTransactionMode} mode
   * @param {(stores: Stores, ...values: Values) => Result | Promise<Result>} work
   * @returns {(...values: Values) => Promise<Result>}
   */
  function operation(mode, work) {
    return async (...values) => {
      const database = await open().catch(failed(UNREADABLE));
      return transact(database, [...STORES], mode, (transaction) => {
        const stores = Object.fromEntries(STORES.map((name) => [name, transaction.objectStore(name)]));
        return work(/** @type {Stores} */ (stores), ...values);
      }).catch(failed('任务恢复数据保存失败，请重试'));
    };
  }

  const put = operation('readwrite', putRecord);
  const point = operation('readwrite', setActive);
  return {
    get: operation('readonly', getActive),
    getTask: operation('readonly', getTask),
    /** @type {(ownerId: string, record: CheckpointRecord, activate?: boolean) => Promise<void>} */
    async put(ownerId, record, activate = true) {
      if (record.ownerId !== ownerId || !record.id)
        throw failure('ASSISTANT_STALE_ACCOUNT', '会话账号不匹配');
      await put(record, activate);
    },
    markRead: operation('readwrite', markRead),
    setActive: point,
    /** @param {string} ownerId */
    clearActive: (ownerId) => point(ownerId, null),
    list: operation('readonly', listEntries),
    updateHistory: operation('readwrite', updateEntry),
    deleteHistory: operation('readwrite', deleteTask),
    listFolders: operation('readonly', listFolders),
    putFolder: operation('readwrite', putFolder),
    deleteFolder: operation('readwrite', deleteFolder),
    remove: operation('readwrite', removeOwner),
  };
}

/** @type {(stores: Stores, ownerId: string) => Promise<CheckpointRecord | null>} */
async function getActive(stores, ownerId) {
  const pointer = await requestResult(stores.tasks.get(ownerId));
  return pointer?.activeTaskId ? getTask(stores, ownerId, pointer.activeTaskId) : null;
}

/** @type {(stores: Stores, ownerId: string, id: string) => Promise<CheckpointRecord | null>} */
async function getTask({ history, history_index }, ownerId, id) {
  const [record, entry] = await Promise.all([read(history, ownerId, id), read(history_index, ownerId, id)]);
  return record ? { ...record, ...entry, readCompletionVersion: lastRead(record, entry) } : null;
}

/** @type {(record: CheckpointRecord, entry?: HistoryEntry) => number} */
function lastRead(record, entry) {
  return Math.max(record.readCompletionVersion || 0, entry?.readCompletionVersion || 0);
}

/**
 * What the learner has set on the entry outlives every checkpoint.
 * @type {(stores: Stores, record: CheckpointRecord, activate: boolean) => Promise<void>}
 */
async function putRecord(stores, record, activate) {
  const { ownerId, id } = record;
  /** @type {HistoryEntry | undefined} */
  const entry = await read(stores.history_index, ownerId, id);
  const folderId = entry?.folderId ?? (await read(stores.folders, ownerId, record.folderId ?? ''))?.id ?? '';
  const kept = {
    folderId,
    pinned: entry?.pinned,
    customTitle: entry?.customTitle,
    title: entry?.customTitle ? entry.title : record.title,
    readCompletionVersion: lastRead(record, entry),
  };
  stores.history.put(record, [ownerId, id]);
  stores.history_index.put(historyMetadata({ ...record, ...kept }), [ownerId, id]);
  if (activate) setActive(stores, ownerId, id);
}

/** @type {(stores: Stores, ownerId: string, id: string | null) => void} */
function setActive({ tasks }, ownerId, id) {
  tasks.put(activePointer(ownerId, id), ownerId);
}

/** @type {(stores: Stores, ownerId: string, id: string, version: number) => Promise<boolean>} */
async function markRead({ history_index }, ownerId, id, version) {
  const entry = await read(history_index, ownerId, id);
  if (entry?.status !== 'completed' || entry.completionVersion !== version) return false;
  history_index.put(historyMetadata({ ...entry, readCompletionVersion: version }), [ownerId, id]);
  return true;
}

/**
 * @param {Stores} stores
 * @param {string} ownerId
 * @param {HistoryRequest} [request]
 * @returns {Promise<{ items: HistoryEntry[], nextCursor: HistoryCursor | null }>}
 */
function listEntries({ history_index }, ownerId, request = {}) {
  return readPage(history_index, ownerId, request);
}

/** @type {(stores: Stores, ownerId: string, id: string, patch: Partial<HistoryEntry>) => Promise<HistoryEntry | null>} */
async function updateEntry({ history_index, folders }, ownerId, id, patch) {
  const entry = await read(history_index, ownerId, id);
  if (!entry || (patch.folderId && !(await read(folders, ownerId, patch.folderId)))) return null;
  const updated = historyMetadata({ ...entry, ...patch, ownerId, id });
  history_index.put(updated, [ownerId, id]);
  return updated;
}

/** @type {(stores: Stores, ownerId: string, id: string) => Promise<boolean>} */
async function deleteTask(stores, ownerId, id) {
  if (!(await read(stores.history_index, ownerId, id))) return false;
  stores.history.delete([ownerId, id]);
  stores.history_index.delete([ownerId, id]);
  if ((await requestResult(stores.tasks.get(ownerId)))?.activeTaskId === id) setActive(stores, ownerId, null);
  return true;
}

/**
 * @param {Stores} stores
 * @param {string} ownerId
 * @param {HistoryRequest} [request]
 * @returns {Promise<{ items: HistoryFolder[], nextCursor: HistoryCursor | null }>}
 */
function listFolders({ folders }, ownerId, { limit, cursor } = {}) {
  return readPage(folders, ownerId, { limit, cursor });
}

/**
 * @param {Stores} stores
 * @param {string} ownerId
 * @param {Partial<HistoryFolder> & { id: string }} fields
 * @param {boolean} [create]
 * @returns {Promise<HistoryFolder | null>}
 */
async function putFolder({ folders }, ownerId, fields, create = false) {
  const existing = await read(folders, ownerId, fields.id);
  if (!existing && !create) return null;
  const folder = { ...existing, ...fields, ownerId };
  folder.pinOrder = folder.pinned ? 1 : 0;
  folders.put(folder, [ownerId, folder.id]);
  return folder;
}

/** @type {(stores: Stores, ownerId: string, id: string) => Promise<boolean>} */
async function deleteFolder({ folders, history_index }, ownerId, id) {
  if (!(await read(folders, ownerId, id))) return false;
  const filed = history_index.index('owner_folder_pin_updated').getAll(keysUnder([ownerId, id]));
  for (const entry of await requestResult(filed))
    history_index.put({ ...entry, folderId: '' }, [ownerId, entry.id]);
  folders.delete([ownerId, id]);
  return true;
}

/** @type {(stores: Stores, ownerId: string) => void} */
function removeOwner({ tasks, ...others }, ownerId) {
  tasks.delete(ownerId);
  for (const store of Object.values(others)) store.delete(keysUnder([ownerId]));
}
