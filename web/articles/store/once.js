// Imports and updates that may be delivered twice. Each leaves a receipt, in the transaction that writes the
// article, and the receipt outlives the article.
import { errorWith } from '../../lib/errors.js';
import { readOwned } from './database.js';
import { replay, requireFound, requireOperationId, requireRevision, requireUnchanged } from './operations.js';
import { isPersonal, normalizeArticle, requireOwner } from './record.js';

/** @import { Stores } from './database.js' */
/** @import { Environment, Input } from './record.js' */
/** @typedef {{ operationId: string, payloadHash: string, assertCurrent?: () => void }} Delivery */

const PAYLOAD_HASH = /^[0-9a-f]{64}$/;
const RESULT_FIELDS = [
  'operationId',
  'articleId',
  'title',
  'chapterCount',
  'sentencePairCount',
  'paragraphCount',
  'originalChars',
  'translatedChars',
  'revision',
];

/**
 * @param {ReturnType<typeof import('./database.js').createTransactor>} run
 * @param {Environment & { now: () => number }} environment
 */
export function idempotentWrites(run, environment) {
  /**
   * @param {string} owner
   * @param {Delivery} delivery
   * @param {(stores: Stores) => Promise<{ article: ArticleRecord, details: object }>} write
   * @returns {Promise<ArticleOperationResult>}
   */
  function once(owner, { operationId, payloadHash, assertCurrent }, write) {
    /** @type {(stores: Stores) => Promise<ArticleOperationResult>} */
    const work = async (stores) => {
      const earlier = await readOperation(stores, owner, operationId);
      if (earlier) return replay(earlier, payloadHash);
      const { article, details } = await write(stores);
      const receipt = {
        id: receiptId(owner, operationId),
        ownerId: owner,
        operationId,
        payloadHash,
        articleId: article.id,
        title: article.title,
        revision: article.revision,
        createdAt: environment.now(),
        ...details,
      };
      await stores.result(stores.receipts.add(receipt));
      return { ...resultFields(receipt), status: 'saved', replayed: false };
    };
    return run('readwrite', work, assertCurrent);
  }

  return {
    /**
     * @param {string} ownerId
     * @param {Input} input
     * @param {Delivery & { summary?: Partial<ArticleSummaryCounts> }} options
     */
    async importOnce(ownerId, input, { summary = {}, ...options }) {
      const owner = requireOwner(ownerId);
      return once(owner, checked(options, '导入内容校验值无效'), async ({ articles, result }) => {
        const fresh = { ...input, id: '', sourceType: 'manual', revision: 1 };
        const article = normalizeArticle(fresh, owner, environment);
        await result(articles.add(article));
        const details = {
          chapterCount: summary.chapterCount || article.chapters.length || 1,
          sentencePairCount: summary.sentencePairCount ?? 0,
          paragraphCount: summary.paragraphCount ?? 0,
          originalChars: article.content.length,
          translatedChars: article.translation.length,
        };
        return { article, details };
      });
    },

    /**
     * @param {string} ownerId
     * @param {string} articleId
     * @param {Input} input
     * @param {Delivery & { expectedRevision: number }} options
     */
    async updateOnce(ownerId, articleId, input, { expectedRevision, ...options }) {
      const owner = requireOwner(ownerId);
      const delivery = checked(options, '更新内容校验值无效');
      requireRevision(expectedRevision);
      return once(owner, delivery, async (stores) => {
        const stored = requireFound(await readOwned(stores, owner, articleId));
        if (!isPersonal(stored)) throw errorWith('只能修改自建文章', { code: 'ARTICLE_NOT_EDITABLE' });
        requireUnchanged(stored, expectedRevision);
        const { id, sourceType, favorite, favoriteAt, createdAt } = stored;
        const article = {
          ...normalizeArticle({ ...input, id, sourceType }, owner, environment),
          favorite,
          favoriteAt,
          createdAt,
          updatedAt: environment.now(),
          revision: stored.revision + 1,
        };
        await stores.result(stores.articles.put(article));
        return { article, details: { operationType: 'update', status: 'saved' } };
      });
    },

    /** @type {(ownerId: string, operationId: string) => ReturnType<typeof readOperation>} */
    async getImportOperation(ownerId, operationId) {
      const owner = requireOwner(ownerId);
      const id = requireOperationId(operationId);
      return run('readonly', (stores) => readOperation(stores, owner, id));
    },
  };
}

/**
 * @param {Delivery} delivery
 * @param {string} badHashMessage
 */
function checked(delivery, badHashMessage) {
  const operationId = requireOperationId(delivery.operationId);
  if (!PAYLOAD_HASH.test(delivery.payloadHash)) throw new Error(badHashMessage);
  return { ...delivery, operationId };
}

/**
 * @param {Stores} stores
 * @param {string} owner
 * @param {string} operationId
 * @returns {Promise<(ArticleOperationResult & { payloadHash: string }) | null>}
 */
async function readOperation({ articles, receipts, result }, owner, operationId) {
  const receipt = await result(receipts.get(receiptId(owner, operationId)));
  if (!receipt) return null;
  const article = await result(articles.get(receipt.articleId));
  const status = article?.ownerId === owner ? 'saved' : 'deleted';
  return { ...resultFields(receipt), status, payloadHash: receipt.payloadHash };
}

/** @param {Record<string, unknown>} receipt */
function resultFields(receipt) {
  return Object.fromEntries(Object.entries(receipt).filter(([name]) => RESULT_FIELDS.includes(name)));
}

/**
 * @param {string} owner
 * @param {string} operationId
 */
function receiptId(owner, operationId) {
  return `${owner}:${operationId}`;
}
