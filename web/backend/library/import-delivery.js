import { errorDetails } from '../../lib/errors.js';
import { isUuid } from '../../lib/ids.js';
import { forgetRevisions } from './document-cache.js';
import { failure, isNetworkFailure, isRefusal } from './failures.js';
import { IMPORT_RECEIPT, RICH } from './record-ids.js';

/** @import { Account } from './account.js' */
/** @import { ImportEntry } from './types.js' */

const CONFLICT = 409;

/**
 * Makes the word book, then uploads its document. The first step's result is stored before the second
 * begins, so an import that is cut short goes on with the upload alone. Resolves with the refusal, if
 * either step is refused.
 * @param {Account} account
 * @param {ImportEntry} queued
 */
export async function deliverImport(account, queued) {
  let entry = queued;
  try {
    if (!entry.result) entry = await publish(account, entry);
    await upload(account, entry);
  } catch (error) {
    account.assertCurrent();
    const { status, code } = errorDetails(error);
    // A conflict (the book has had a newer revision meanwhile) would be answered for ever, too.
    if (!isRefusal(error) && status !== CONFLICT) throw error;
    if (entry.revisionId && code === 'NOT_FOUND') await forgetRevisions(account, [entry.revisionId]);
    else await account.inTurn(() => account.commit({ delivered: [entry] }));
    return error;
  }

  const { id, revisionId, document, result, fingerprint } = entry;
  const records = [
    { id: RICH + revisionId, data: document },
    { id: IMPORT_RECEIPT + id, data: { result, fingerprint } },
  ];
  await whileQueued(account, entry, { records, delivered: [entry] });
}

/**
 * @param {Account} account
 * @param {ImportEntry} entry
 */
async function publish(account, entry) {
  const result = await account.surroundings.cloud[entry.method](entry.request, {
    sessionIdentity: account.identity,
  });
  if (!isUuid(result?.revision_id)) throw failure('词书修订保存结果无效', 'INVALID_REVISION_RESULT');
  const published = { ...entry, result, revisionId: result.revision_id.toLowerCase() };
  await whileQueued(account, entry, { entries: [published] });
  return published;
}

/**
 * @param {Account} account
 * @param {ImportEntry} entry
 */
function upload(account, { id, revisionId, document }) {
  const put = () =>
    account.service.request(`/v1/rich/${revisionId}`, {
      method: 'PUT',
      body: { document, operation_id: id },
    });
  return put().catch((error) => {
    if (!isNetworkFailure(error)) throw error;
    return put();
  });
}

/**
 * The book's deletion may have taken the entry out of the outbox meanwhile.
 * @param {Account} account
 * @param {ImportEntry} entry
 * @param {import('./types.js').Changes} changes
 */
function whileQueued(account, entry, changes) {
  return account.inTurn(async () => {
    if (await account.storedEntry(entry)) await account.commit(changes);
  });
}
