// The learner's articles. They live on this device only.
import { cut } from '../text.js';
import { createTransactor, readOwned, upToDate } from './database.js';
import { idempotentWrites } from './once.js';
import { requireFound, requireRevision, requireUnchanged } from './operations.js';
import { LONGEST, normalizeArticle, requireOwner } from './record.js';

export { DB_NAME, IMPORT_STORE_NAME, STORE_NAME } from './database.js';
export { deriveTitle, normalizeArticle } from './record.js';

/** @import { Stores } from './database.js' */

/** @param {{ indexedDB: IDBFactory | undefined } & import('./record.js').Environment} options */
export function create({ indexedDB, crypto, now = Date.now }) {
  const run = createTransactor(indexedDB);

  /**
   * @param {string} ownerId
   * @param {import('./record.js').Input} input
   * @param {{ expectedRevision?: number, assertCurrent?: () => void }} [options]
   * @returns {Promise<ArticleRecord>}
   */
  async function save(ownerId, input, { expectedRevision, assertCurrent } = {}) {
    if (expectedRevision !== undefined) requireRevision(expectedRevision);
    const article = normalizeArticle(input, ownerId, { crypto, now });

    /** @param {Stores} stores */
    const write = async ({ articles, result }) => {
      /** @type {ArticleRecord | undefined} */
      const stored = await result(articles.get(article.id));
      if (stored && stored.ownerId !== article.ownerId) throw new Error('文章不属于当前账号');
      if (expectedRevision !== undefined) requireUnchanged(upToDate(requireFound(stored)), expectedRevision);
      const { createdAt, favorite, favoriteAt } = stored ?? article;
      const next = { ...article, createdAt, favorite, favoriteAt, revision: (stored?.revision ?? 0) + 1 };
      await result(articles.put(next));
      return next;
    };
    return run('readwrite', write, assertCurrent);
  }

  /**
   * @param {string} ownerId
   * @returns {Promise<ArticleRecord[]>}
   */
  async function list(ownerId) {
    const owner = cut(ownerId, LONGEST.owner);
    if (!owner) return [];
    const owned = await run('readonly', ({ articles, result }) =>
      result(articles.index('ownerId').getAll(owner)),
    );
    return owned.map(upToDate).sort(libraryOrder);
  }

  /**
   * @param {string} ownerId
   * @param {string} articleId
   */
  function get(ownerId, articleId) {
    return run('readonly', (stores) => readOwned(stores, ownerId, articleId));
  }

  /**
   * @param {string} ownerId
   * @param {string} articleId
   * @param {boolean} [nextValue]
   * @returns {Promise<ArticleRecord>}
   */
  function toggleFavorite(ownerId, articleId, nextValue) {
    return run('readwrite', async (stores) => {
      const stored = requireFound(await readOwned(stores, ownerId, articleId));
      const favorite = typeof nextValue === 'boolean' ? nextValue : !stored.favorite;
      const updatedAt = now();
      const favoriteAt = favorite ? updatedAt : null;
      const next = { ...stored, favorite, favoriteAt, updatedAt, revision: stored.revision + 1 };
      await stores.result(stores.articles.put(next));
      return next;
    });
  }

  /**
   * @param {string} ownerId
   * @param {string} articleId
   */
  function remove(ownerId, articleId) {
    return run('readwrite', async (stores) => {
      const { id } = requireFound(await readOwned(stores, ownerId, articleId));
      await stores.result(stores.articles.delete(id));
      return true;
    });
  }

  /** @param {string} ownerId */
  async function clearOwner(ownerId) {
    const owner = requireOwner(ownerId, '清理文章需要指定账号');
    return run('readwrite', async ({ articles, receipts, result }) => {
      const articleIds = await result(articles.index('ownerId').getAllKeys(owner));
      const owned = (await result(receipts.getAll())).filter((receipt) => receipt.ownerId === owner);
      for (const id of articleIds) articles.delete(id);
      for (const { id } of owned) receipts.delete(id);
      return { articles: articleIds.length, operations: owned.length };
    }).catch((cause) => {
      throw new Error('账号文章清理失败', { cause });
    });
  }

  return { save, list, get, toggleFavorite, remove, clearOwner, ...idempotentWrites(run, { crypto, now }) };
}

/**
 * @param {ArticleRecord} a
 * @param {ArticleRecord} b
 */
function libraryOrder(a, b) {
  return (
    Number(b.favorite) - Number(a.favorite) ||
    (b.favoriteAt ?? 0) - (a.favoriteAt ?? 0) ||
    b.updatedAt - a.updatedAt
  );
}
