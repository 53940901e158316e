import { databaseOpener, requestResult, transact } from '../../lib/indexed-db.js';

const KEY_PATHS = { word_details: 'wordId', study_items: 'cacheKey', public_content: 'cacheKey' };
const UNAVAILABLE = '内容缓存不可用';

/**
 * The cache of book content. Everything in it can be fetched again.
 * @param {IDBFactory | undefined} indexedDB
 */
export function createContentDatabase(indexedDB) {
  const open = databaseOpener({
    indexedDB,
    name: 'lumaquill_content_v6',
    version: 3,
    upgrade(database) {
      for (const [name, keyPath] of Object.entries(KEY_PATHS)) {
        if (!database.objectStoreNames.contains(name)) database.createObjectStore(name, { keyPath });
      }
    },
    messages: { missing: UNAVAILABLE, failed: UNAVAILABLE, blocked: UNAVAILABLE },
  });

  /** Null when the engine has no IndexedDB. */
  async function openContentDatabase() {
    return indexedDB ? open() : null;
  }

  /**
   * Deletes the cached items of the owner's private books.
   * @param {string} ownerId
   */
  async function clearOwner(ownerId) {
    const database = await openContentDatabase();
    if (!database) return;
    await transact(database, 'study_items', 'readwrite', async (transaction) => {
      const items = transaction.objectStore('study_items');
      for (const row of await requestResult(items.getAll())) {
        if (row.ownerId === ownerId) items.delete(row.cacheKey);
      }
    });
  }

  return { openContentDatabase, clearOwner };
}
