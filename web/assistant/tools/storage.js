import { databaseOpener, requestResult, transact } from '../../lib/indexed-db.js';

/** @typedef {ReturnType<typeof createStorage>} ToolStorage */

const RECORDS = 'records';
const UNREADABLE = 'AI任务草稿暂时无法读取';
/** What may follow the owner's id in a key: the tools write the first, the app host the second. */
const OWNER_SEPARATORS = ['|', ':'];

/**
 * Drafts and receipts that keep a retry harmless across restarts. Every key begins with its owner's id.
 * @param {{ indexedDB?: IDBFactory }} [host]
 */
export function createStorage({ indexedDB } = globalThis) {
  const records = indexedDB ? storedRecords(indexedDB) : recordsInMemory();
  return {
    get: records.get,
    put: records.put,
    /**
     * Resolves with the number of records removed.
     * @param {string} ownerId
     */
    async clearOwner(ownerId) {
      if (!ownerId) throw new Error('清理任务资料须指定账号');
      return records.remove((key) =>
        OWNER_SEPARATORS.some((separator) => key.startsWith(ownerId + separator)),
      );
    },
  };
}

/** @param {IDBFactory} indexedDB */
function storedRecords(indexedDB) {
  const open = databaseOpener({
    indexedDB,
    name: 'lumaquill_ai_assistant_tools_v1',
    version: 1,
    upgrade: (database) => database.createObjectStore(RECORDS),
    messages: { missing: UNREADABLE, failed: UNREADABLE, blocked: UNREADABLE },
  });

  /** @type {<T>(mode: IDBTransactionMode, failed: string, work: (store: IDBObjectStore) => T | Promise<T>) => Promise<T>} */
  const withStore = async (mode, failed, work) =>
    transact(await open(), RECORDS, mode, (transaction) => work(transaction.objectStore(RECORDS))).catch(
      (cause) => {
        throw new Error(failed, { cause });
      },
    );

  return {
    /** @type {(key: string) => Promise<any>} Null when there is none. */
    get: async (key) =>
      (await withStore('readonly', 'AI任务草稿读取失败', (store) => requestResult(store.get(key)))) ?? null,
    /** @type {(key: string, value: unknown) => Promise<void>} */
    put: (key, value) => withStore('readwrite', 'AI任务草稿保存失败', (store) => void store.put(value, key)),
    /** @type {(matches: (key: string) => boolean) => Promise<number>} */
    remove: (matches) =>
      withStore('readwrite', '助手本机资料清理失败', async (store) => {
        const keys = (await requestResult(store.getAllKeys())).map(String).filter(matches);
        for (const key of keys) store.delete(key);
        return keys.length;
      }),
  };
}

/** @returns {ReturnType<typeof storedRecords>} */
function recordsInMemory() {
  /** @type {Map<string, unknown>} */
  const records = new Map();
  return {
    get: async (key) => structuredClone(records.get(key) ?? null),
    put: async (key, value) => void records.set(key, structuredClone(value)),
    remove: async (matches) =>
      [...records.keys()].filter((key) => matches(key) && records.delete(key)).length,
  };
}
