// The complete entries of user word books: one document per revision, and one per item that has its own.

import { errorDetails } from '../../lib/errors.js';
import { isUuid, randomEventId } from '../../lib/ids.js';
import { isRecord } from '../../lib/values.js';
import {
  DOCUMENT_BYTE_LIMIT,
  assertNotDeleted,
  assertWithinSize,
  documentCacher,
  forgetRevisions,
  queuedImports,
} from './document-cache.js';
import { checkedId, failure, isNetworkFailure } from './failures.js';
import { flush } from './flush.js';
import { RICH } from './record-ids.js';

/** @import { Account } from './account.js' */
/** @import { Row } from './types.js' */
/** @typedef {{ revisionId: string, recordId: string, path: string, isItem: boolean }} Place */

const ITEM_BYTE_LIMIT = 128 * 1024;
/** Room for the operation id beside the document. */
const ENVELOPE_BYTES = 128;
const ACCESS_REFUSALS = [401, 403, 404];

/** @typedef {{ signal?: AbortSignal }} ReadOptions */

/** @type {(account: Account, revisionId: string, options?: ReadOptions) => Promise<Row | null>} */
export const getRichRevision = (account, revisionId, options) =>
  readDocument(account, placeOf(revisionId), options);

/** @type {(account: Account, revisionId: string) => Promise<Row | null>} */
export const getCachedRichRevision = (account, revisionId) => cachedDocument(account, placeOf(revisionId));

/** @type {(account: Account, revisionId: string, document: Row) => Promise<Row | null>} */
export const putRichRevision = (account, revisionId, document) =>
  uploadDocument(account, placeOf(revisionId), document);

/** @type {(account: Account, revisionId: string, itemId: string, options?: ReadOptions) => Promise<Row | null>} */
export const getRichContent = (account, revisionId, itemId, options) =>
  readDocument(account, placeOf(revisionId, itemId), options);

/** @type {(account: Account, revisionId: string, itemId: string, document: Row) => Promise<Row | null>} */
export const putRichContent = (account, revisionId, itemId, document) =>
  uploadDocument(account, placeOf(revisionId, itemId), document);

/**
 * @param {...string} ids a revision's, then perhaps an item's
 * @returns {Place}
 */
function placeOf(...ids) {
  const checked = ids.map((id) => checkedId(id, '词书修订标识无效'));
  const path = `/v1/rich/${checked.join('/items/')}`;
  return { revisionId: checked[0], recordId: RICH + checked.join(':'), path, isItem: checked.length > 1 };
}

/**
 * @param {Account} account
 * @param {Place} place
 * @param {ReadOptions} [options]
 * @returns {Promise<Row | null>}
 */
async function readDocument(account, place, { signal } = {}) {
  assertNotDeleted(account, place.revisionId);
  const cache = documentCacher(account, place.revisionId, place.recordId);
  const download = async () => (await account.service.request(place.path, { signal })).document ?? null;
  try {
    let document = await download();
    if (!document && !place.isItem) {
      // Its upload may still be waiting in the outbox.
      await flush(account).catch(throwAccessRefusal);
      document = await download();
    }
    return (await cache(document)) ?? (await queuedDocument(account, place));
  } catch (error) {
    if (!isNetworkFailure(error)) throw error;
    const local = (await cachedDocument(account, place)) ?? (await queuedDocument(account, place));
    if (!local) throw error;
    return local;
  }
}

/**
 * @param {Account} account
 * @param {Place} place
 * @returns {Promise<Row | null>}
 */
function cachedDocument(account, place) {
  return account.inTurn(async () => (await account.largeRecord(place.recordId))?.data ?? null);
}

/**
 * @param {Account} account
 * @param {Place} place
 * @param {Row} document
 */
async function uploadDocument(account, place, document) {
  assertNotDeleted(account, place.revisionId);
  assertWithinSize({ document }, (place.isItem ? ITEM_BYTE_LIMIT : DOCUMENT_BYTE_LIMIT) - ENVELOPE_BYTES);
  const cache = documentCacher(account, place.revisionId, place.recordId);
  const body = { document, operation_id: randomEventId() };
  const answer = await account.service.request(place.path, { method: 'PUT', body });
  return cache(answer.document ?? document);
}

/**
 * Deletes one of the owner's word books for good, with every revision.
 * @param {Account} account
 * @param {string} bookId
 */
export async function deleteUserWordbook(account, bookId) {
  const id = checkedId(bookId, '词书标识无效');
  let deletion;
  try {
    deletion = await account.service.request(`/v1/user-wordbooks/${id}/delete`, { method: 'POST', body: {} });
  } catch (error) {
    // The book is gone even though the service has some tidying left to do.
    const isGone = isRecord(error) && error.code === 'DELETION_CLEANUP_PENDING' && error.deletion;
    if (isGone) await forgetDeleted(account, id, error.deletion);
    throw error;
  }
  if (deletion.cleanup_complete !== true) throw failure('词书删除尚未完成，请重试', 'DELETE_UNCONFIRMED');
  await forgetDeleted(account, id, deletion);
  return deletion;
}

/**
 * The deletions that the service has begun and not finished.
 * @param {Account} account
 * @param {{ signal?: AbortSignal }} [options]
 * @returns {Promise<Row[]>}
 */
export async function getUserWordbookDeletions(account, { signal } = {}) {
  const { items } = await account.service.request('/v1/user-wordbooks/deletions', { signal });
  if (!Array.isArray(items)) throw failure('删除任务读取失败', 'SYNC_FAILED');
  return items;
}

/**
 * @param {Account} account
 * @param {string} bookId
 * @param {Row} deletion
 */
function forgetDeleted(account, bookId, { wordbook_id, owner_id, revision_ids: revisions }) {
  if (
    wordbook_id !== bookId ||
    owner_id !== account.owner ||
    !Array.isArray(revisions) ||
    !revisions.every(isUuid)
  ) {
    throw failure('词书删除结果尚未确认，请重试', 'DELETE_UNCONFIRMED');
  }
  const revisionIds = revisions.map((id) => id.toLowerCase());
  return forgetRevisions(account, revisionIds, bookId);
}

/**
 * @param {Account} account
 * @param {Place} place
 */
async function queuedDocument(account, { revisionId, isItem }) {
  if (isItem) return null;
  return (await queuedImports(account)).find((entry) => entry.revisionId === revisionId)?.document ?? null;
}

/** @param {unknown} error */
function throwAccessRefusal(error) {
  if (ACCESS_REFUSALS.includes(errorDetails(error).status ?? 0)) throw error;
}
