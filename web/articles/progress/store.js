import { databaseOpener, deleteByIndex, requestResult, transact } from '../../lib/indexed-db.js';

/**
 * @typedef {object} ProgressRow
 * @property {string} id
 * @property {string} ownerId
 * @property {string} key
 * @property {string[]} aliases other keys of the same chapter
 * @property {string | null} completedAt
 * @property {boolean} pending the mark has yet to reach the server
 * @property {number} updatedAt
 */

const STORE = 'progress';
const CACHED_ROWS = 200;
const UNMARKED = { mostRows: 100, longestLifeMs: 30 * 24 * 60 * 60 * 1000 };
const READ_FAILED = '阅读记录读取失败';
const WRITE_FAILED = '阅读记录保存失败';

/** @param {{ indexedDB: IDBFactory | undefined, now: () => number }} options */
export function createProgressStore({ indexedDB, now }) {
  const open = databaseOpener({
    indexedDB,
    name: 'lumaquill_article_reading_v1',
    version: 1,
    upgrade: (database) =>
      database.createObjectStore(STORE, { keyPath: 'id' }).createIndex('ownerId', 'ownerId'),
    messages: {
      missing: '当前设备不支持保存阅读记录',
      failed: '阅读记录打开失败',
      blocked: '阅读记录打开失败',
    },
  });
  /** @type {Map<string, ProgressRow>} Oldest first. */
  const cache = new Map();

  /**
   * @template T
   * @param {IDBTransactionMode} mode
   * @param {(store: IDBObjectStore) => Promise<T>} work
   */
  async function run(mode, work) {
    const failed = mode === 'readonly' ? READ_FAILED : WRITE_FAILED;
    return transact(await open(), STORE, mode, (transaction) => work(transaction.objectStore(STORE)), {
      failed,
    });
  }

  /**
   * @param {string} ownerId
   * @param {string} key
   * @returns {Promise<ProgressRow | undefined>}
   */
  async function get(ownerId, key) {
    const id = `${ownerId}:${key}`;
    return cache.get(id) ?? run('readonly', (store) => requestResult(store.get(id), READ_FAILED));
  }

  /**
   * @param {string} ownerId
   * @returns {Promise<ProgressRow[]>}
   */
  function list(ownerId) {
    return run('readonly', (store) => ownedRows(store, ownerId));
  }

  /**
   * Changes a row, or a new one, as it is inside the transaction.
   * @param {string} ownerId
   * @param {string} key
   * @param {(row: ProgressRow) => Partial<ProgressRow>} change may throw to write nothing
   */
  async function update(ownerId, key, change) {
    const id = `${ownerId}:${key}`;
    const row = await run('readwrite', async (store) => {
      const blank = { id, ownerId, key, aliases: [], completedAt: null, pending: false };
      /** @type {ProgressRow} */
      const stored = (await requestResult(store.get(id), READ_FAILED)) ?? blank;
      const next = { ...stored, ...change(stored), updatedAt: now() };
      store.put(next);
      return next;
    });
    cache.delete(id);
    cache.set(id, row);
    if (cache.size > CACHED_ROWS) cache.delete([...cache.keys()][0]);
    return row;
  }

  /**
   * Forgets chapters that were opened and never marked.
   * @param {string} ownerId
   */
  function prune(ownerId) {
    return run('readwrite', async (store) => {
      const stale = (await ownedRows(store, ownerId))
        .filter(({ completedAt, pending }) => !completedAt && !pending)
        .sort((a, b) => b.updatedAt - a.updatedAt)
        .filter(
          ({ updatedAt }, rank) => rank >= UNMARKED.mostRows || now() - updatedAt > UNMARKED.longestLifeMs,
        );
      for (const { id } of stale) {
        store.delete(id);
        cache.delete(id);
      }
    });
  }

  /** @param {string} ownerId */
  async function clearOwner(ownerId) {
    await run('readwrite', (store) => deleteByIndex(store, 'ownerId', ownerId));
    cache.clear();
  }

  return { get, list, update, prune, clearOwner, clearCache: () => cache.clear() };
}

/**
 * @param {IDBObjectStore} store
 * @param {string} ownerId
 * @returns {Promise<ProgressRow[]>}
 */
function ownedRows(store, ownerId) {
  return requestResult(store.index('ownerId').getAll(ownerId), READ_FAILED);
}
