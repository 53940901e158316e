import { perAccount } from './account.js';
import { failure } from './failures.js';
import { IMPORT_RECEIPT, RICH } from './record-ids.js';
import { storageKey } from './store.js';

/** @import { Account } from './account.js' */
/** @import { ImportEntry, Row } from './types.js' */

export const DOCUMENT_BYTE_LIMIT = 8 * 1024 * 1024;

const cacheState = perAccount(() => ({ epoch: 0, deletedRevisions: /** @type {Set<string>} */ (new Set()) }));

/**
 * @param {object} body
 * @param {number} limit
 */
export function assertWithinSize(body, limit) {
  if (new TextEncoder().encode(JSON.stringify(body)).length <= limit) return;
  throw failure('词汇内容超过大小限制', 'PAYLOAD_TOO_LARGE', 413);
}

/**
 * @param {Account} account
 * @param {string} revisionId
 */
export function assertNotDeleted(account, revisionId) {
  if (cacheState(account).deletedRevisions.has(revisionId)) throw failure('词书已删除', 'NOT_FOUND', 404);
}

/**
 * Marks the start of a request for a document, and returns the function that caches its answer. An answer
 * that was overtaken by a clearing of the cache, or by the book's deletion, is not kept.
 * @param {Account} account
 * @param {string} revisionId
 * @param {string} id
 */
export function documentCacher(account, revisionId, id) {
  const { epoch } = cacheState(account);
  /** @param {Row | null} document */
  return (document) =>
    account.inTurn(async () => {
      assertNotDeleted(account, revisionId);
      if (cacheState(account).epoch !== epoch)
        throw failure('词汇资料已更新，请重新打开', 'CACHE_INVALIDATED', 409);
      await account.commit({ records: [{ id, data: document }] });
      return document;
    });
}

/**
 * Resolves with the number of documents removed.
 * @param {Account} account
 */
export function clearRichCache(account) {
  cacheState(account).epoch += 1;
  return account.inTurn(async () => {
    const records = await documentRemovals(account, '');
    await account.commit({ records });
    return records.length;
  });
}

/** @param {Account} account */
export async function queuedImports(account) {
  return (await account.outbox()).filter((entry) => entry.kind === 'rich_import');
}

/**
 * Removes all that is kept of deleted revisions: documents, import receipts and waiting imports.
 * @param {Account} account
 * @param {string[]} revisionIds
 * @param {string} [wordbookId] also drops imports into this book that have no revision yet
 */
export function forgetRevisions(account, revisionIds, wordbookId) {
  for (const id of revisionIds) cacheState(account).deletedRevisions.add(id);
  /** @param {ImportEntry} entry */
  const isOfBook = ({ revisionId = '', request, result }) =>
    revisionIds.includes(revisionId) ||
    (wordbookId && [request.wordbookId, result?.wordbook_id].includes(wordbookId));

  return account.inTurn(async () => {
    const documents = await Promise.all(revisionIds.map((id) => documentRemovals(account, id)));
    const receipts = account
      .ids(IMPORT_RECEIPT)
      .filter((id) => revisionIds.includes(account.value(id).result.revision_id.toLowerCase()))
      .map((id) => ({ id, data: null }));
    const delivered = (await queuedImports(account)).filter(isOfBook);
    await account.commit({ records: [...documents.flat(), ...receipts], delivered });
  });
}

/**
 * @param {Account} account
 * @param {string} revisionId empty for every revision
 */
async function documentRemovals(account, revisionId) {
  const ownerPrefix = storageKey(account.owner, '');
  const keys = await account.store.recordKeys(ownerPrefix + RICH + revisionId);
  return keys.map((key) => ({ id: key.slice(ownerPrefix.length), data: null }));
}
