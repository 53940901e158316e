import { errorMessage, errorWith } from '../../lib/errors.js';
import { databaseOpener, deleteByIndex, requestResult, transact } from '../../lib/indexed-db.js';
import { largePrefixOf } from './record-ids.js';

/** @import { OutboxEntry, StoredRecord } from './types.js' */
/** @typedef {ReturnType<typeof createLibraryStore>} LibraryStore */

const STORES = ['records', 'outbox'];
const WRITE_FAILED = '离线同步记录保存失败';
const READ_FAILED = '离线同步记录读取失败';
const AFTER_EVERY_KEY = '\uffff';

/**
 * @param {string} owner
 * @param {string} id
 */
export const storageKey = (owner, id) => `${owner}|${id}`;

/** @param {string} prefix */
const startingWith = (prefix) => IDBKeyRange.bound(prefix, prefix + AFTER_EVERY_KEY);

/**
 * @param {string} message
 * @param {unknown} cause
 */
const unavailable = (message, cause) => errorWith(message, { code: 'OFFLINE_STORAGE_UNAVAILABLE', cause });

/**
 * Every account's cached records and undelivered writes.
 * @param {IDBFactory | undefined} indexedDB
 */
export function createLibraryStore(indexedDB) {
  const open = databaseOpener({
    indexedDB,
    name: 'lumaquill-private-library-v1',
    version: 1,
    upgrade(database) {
      for (const name of STORES)
        database.createObjectStore(name, { keyPath: 'key' }).createIndex('owner', 'owner');
    },
    messages: { missing: '此设备无法保存离线同步记录', failed: WRITE_FAILED, blocked: '请关闭旧页面后重试' },
  });

  /**
   * @template T
   * @param {IDBTransactionMode} mode
   * @param {(records: IDBObjectStore, outbox: IDBObjectStore) => T | Promise<T>} work
   */
  async function run(mode, work) {
    const database = await open().catch((error) => {
      throw unavailable(errorMessage(error), error);
    });
    try {
      return await transact(database, STORES, mode, (transaction) =>
        work(transaction.objectStore('records'), transaction.objectStore('outbox')),
      );
    } catch (error) {
      throw unavailable(mode === 'readonly' ? READ_FAILED : WRITE_FAILED, error);
    }
  }

  return {
    /** @param {string} owner */
    smallRecords: (owner) => run('readonly', (records) => readSmallRecords(records, owner)),

    /** @type {(key: string) => Promise<StoredRecord | undefined>} */
    record: (key) => run('readonly', (records) => requestResult(records.get(key))),

    /** @type {(key: string) => Promise<OutboxEntry | undefined>} */
    entry: (key) => run('readonly', (_, outbox) => requestResult(outbox.get(key))),

    /** @type {(owner: string) => Promise<OutboxEntry[]>} */
    entries: (owner) => run('readonly', (_, outbox) => requestResult(outbox.index('owner').getAll(owner))),

    /** @type {(owner: string) => Promise<number>} */
    entryCount: (owner) => run('readonly', (_, outbox) => requestResult(outbox.index('owner').count(owner))),

    /** @type {(keyPrefix: string) => Promise<string[]>} */
    recordKeys: (keyPrefix) =>
      run('readonly', async (records) =>
        (await requestResult(records.getAllKeys(startingWith(keyPrefix)))).map(String),
      ),

    /**
     * All of it or none.
     * @param {{ records: StoredRecord[], entries: OutboxEntry[], delivered: OutboxEntry[] }} changes
     */
    commit: (changes) =>
      run('readwrite', (records, outbox) => {
        for (const record of changes.records) {
          if (record.data === null) records.delete(record.key);
          else records.put(record);
        }
        for (const entry of changes.delivered) outbox.delete(entry.key);
        for (const entry of changes.entries) outbox.put(entry);
      }),

    /** @param {string} owner */
    clearOwner: (owner) =>
      run('readwrite', async (records, outbox) => {
        await deleteByIndex(records, 'owner', owner);
        await deleteByIndex(outbox, 'owner', owner);
      }),
  };
}

/**
 * A cursor decodes a value only when it is asked for, so jumping over the large ranges costs nothing.
 * @param {IDBObjectStore} records
 * @param {string} owner
 * @returns {Promise<StoredRecord[]>}
 */
function readSmallRecords(records, owner) {
  const ownerPrefix = storageKey(owner, '');
  return new Promise((resolve, reject) => {
    /** @type {StoredRecord[]} */
    const found = [];
    const request = records.openCursor(startingWith(ownerPrefix));
    request.onerror = () => reject(request.error);
    request.onsuccess = () => {
      const cursor = request.result;
      if (!cursor) return resolve(found);
      const large = largePrefixOf(String(cursor.key).slice(ownerPrefix.length));
      if (large) return cursor.continue(ownerPrefix + large + AFTER_EVERY_KEY);
      found.push(cursor.value);
      cursor.continue();
    };
  });
}
