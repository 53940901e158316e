// The checks that the store and the import service both make on an import or an update.
import { errorWith } from '../../lib/errors.js';
import { isRevision } from './record.js';

const OPERATION_ID = /^[0-9a-f]{8}-[0-9a-f]{4}-[1-8][0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$/;

/** @param {unknown} value */
export function requireOperationId(value) {
  const id = typeof value === 'string' ? value.toLowerCase() : '';
  if (!OPERATION_ID.test(id)) throw errorWith('operationId 必须是 UUID', { code: 'INVALID_OPERATION_ID' });
  return id;
}

/** @param {unknown} value */
export function requireRevision(value) {
  if (!isRevision(value)) throw errorWith('expectedRevision 必须是非负整数', { code: 'INVALID_REVISION' });
  return value;
}

/** @param {ArticleRecord | null | undefined} article */
export function requireFound(article) {
  if (!article) throw errorWith('未找到这篇文章', { code: 'ARTICLE_NOT_FOUND' });
  return article;
}

/**
 * @param {ArticleRecord} article
 * @param {number} expectedRevision
 */
export function requireUnchanged(article, expectedRevision) {
  if (article.revision !== expectedRevision) {
    throw errorWith('文章已被修改，请先读取最新版本', { code: 'ARTICLE_REVISION_CONFLICT' });
  }
}

/**
 * The answer to an operation that has been delivered before.
 * @param {ArticleOperationResult & { payloadHash: string }} earlier
 * @param {string} payloadHash of this delivery
 * @returns {ArticleOperationResult}
 */
export function replay({ payloadHash: earlierHash, ...result }, payloadHash) {
  if (earlierHash !== payloadHash) {
    throw errorWith('该 operationId 已用于不同的文章内容', { code: 'OPERATION_CONFLICT' });
  }
  return { ...result, replayed: true };
}
