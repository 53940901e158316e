import { databaseOpener, requestResult, transact } from '../../lib/indexed-db.js';
import { cut } from '../text.js';
import { LONGEST, normalizeArticle } from './record.js';

export const DB_NAME = 'lumaquill_articles_v1';
export const STORE_NAME = 'articles';
export const IMPORT_STORE_NAME = 'external-imports';
const DB_VERSION = 2;

const OPENING = {
  missing: '当前设备不支持本地文章库',
  failed: '本地文章库打开失败',
  blocked: '本地文章库正在被其他页面占用',
};
const TRANSACTION = { failed: '本地文章库事务失败', aborted: '本地文章库事务已取消' };

/**
 * @typedef {object} Stores
 * @property {IDBObjectStore} articles
 * @property {IDBObjectStore} receipts
 * @property {<T>(request: IDBRequest<T>) => Promise<T>} result awaits a request, then the caller's check
 */

/**
 * Gives the function that runs some work in one transaction on the library.
 * @param {IDBFactory | undefined} indexedDB
 */
export function createTransactor(indexedDB) {
  const open = databaseOpener({ indexedDB, name: DB_NAME, version: DB_VERSION, upgrade, messages: OPENING });

  /**
   * @template T
   * @param {IDBTransactionMode} mode
   * @param {(stores: Stores) => Promise<T>} work
   * @param {() => void} [assertCurrent] throws to abort
   */
  return async function run(mode, work, assertCurrent = () => {}) {
    const database = await open();
    assertCurrent();
    /** @param {IDBTransaction} transaction */
    const onStores = (transaction) =>
      work({
        articles: transaction.objectStore(STORE_NAME),
        receipts: transaction.objectStore(IMPORT_STORE_NAME),
        async result(request) {
          const value = await requestResult(request, '本地文章库操作失败');
          assertCurrent();
          return value;
        },
      });
    return transact(database, [STORE_NAME, IMPORT_STORE_NAME], mode, onStores, TRANSACTION);
  };
}

/**
 * @param {Stores} stores
 * @param {string} ownerId
 * @param {string} articleId
 * @returns {Promise<ArticleRecord | null>}
 */
export async function readOwned({ articles, result }, ownerId, articleId) {
  const article = await result(articles.get(cut(articleId, LONGEST.id)));
  return article?.ownerId === cut(ownerId, LONGEST.owner) ? upToDate(article) : null;
}

/**
 * Articles of the first version lack a revision, and whatever else came later.
 * @param {ArticleRecord} stored
 */
export function upToDate(stored) {
  return stored.revision === undefined ? normalizeArticle(stored, stored.ownerId) : stored;
}

/**
 * @param {IDBDatabase} database
 * @param {IDBTransaction} transaction
 */
function upgrade(database, transaction) {
  for (const name of [STORE_NAME, IMPORT_STORE_NAME]) {
    if (!database.objectStoreNames.contains(name)) database.createObjectStore(name, { keyPath: 'id' });
  }
  const articles = transaction.objectStore(STORE_NAME);
  for (const [name, keyPath] of Object.entries({
    ownerId: 'ownerId',
    ownerUpdated: ['ownerId', 'updatedAt'],
  })) {
    if (!articles.indexNames.contains(name)) articles.createIndex(name, keyPath);
  }
}
