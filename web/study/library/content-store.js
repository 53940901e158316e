import { requestResult, transact } from '../../lib/indexed-db.js';

/**
 * One store of the content database. A database failure never stops study: a read then finds nothing and a
 * write is skipped, and the caller falls back to memory or the network.
 * @template Row
 * @param {App['openContentDatabase']} openContentDatabase
 * @param {'study_items' | 'word_details'} name
 */
export function createContentStore(openContentDatabase, name) {
  /**
   * @param {IDBTransactionMode} mode
   * @param {(store: IDBObjectStore) => Promise<any[]>} work
   * @returns {Promise<Row[]>}
   */
  async function use(mode, work) {
    try {
      const database = await openContentDatabase();
      if (!database) return [];
      const rows = await transact(database, name, mode, (transaction) => work(transaction.objectStore(name)));
      return rows.filter(Boolean);
    } catch (error) {
      console.warn('Content cache unavailable', error);
      return [];
    }
  }

  return {
    /** @param {readonly string[]} keys */
    get: (keys) => use('readonly', (store) => Promise.all(keys.map((key) => requestResult(store.get(key))))),

    /** @type {(prefix: string, count: number) => Promise<Row[]>} The first rows whose key starts so. */
    first: (prefix, count) =>
      use('readonly', (store) => requestResult(store.getAll(keysStarting(prefix), count))),

    /** @param {string} prefix */
    deleteAll: (prefix) => use('readwrite', async (store) => [void store.delete(keysStarting(prefix))]),

    /** @param {readonly Row[]} rows */
    put: (rows) => use('readwrite', async (store) => rows.map((row) => void store.put(row))),
  };
}

/** @param {string} prefix */
function keysStarting(prefix) {
  return IDBKeyRange.bound(prefix, `${prefix}\uffff`);
}
