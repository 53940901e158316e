// Writes whose answer simply replaces their record: books, settings, feedback and the migration.

import { isRefusal } from './failures.js';
import { SETTINGS } from './record-ids.js';

/** @import { Account } from './account.js' */
/** @import { RequestEntry, Row } from './types.js' */

/**
 * Stores the new value and the write that will deliver it, in one transaction, and resolves with that write.
 * @param {Account} account
 * @param {Parameters<Account['newEntry']>[0] & { recordId: string }} request
 * @param {Row} value
 */
export function queueWrite(account, request, value) {
  return account.inTurn(async () => {
    const entry = account.newEntry({ ...request, previous: account.value(request.recordId) });
    // A repeated operation id is the same write: it keeps its place, and what it would go back to.
    if (await account.storedEntry(entry)) return entry;
    const records = [{ id: request.recordId, data: value, pendingOperationId: entry.id }];
    await account.commit({ records, entries: [entry] });
    return entry;
  });
}

/**
 * Sends an entry that is in the outbox, without waiting for its turn. It stays there unless it is answered.
 * @param {Account} account
 * @param {RequestEntry} entry
 */
export async function sendNow(account, entry) {
  let answer;
  try {
    answer = await account.send(entry);
  } catch (error) {
    if (isRefusal(error)) await settle(account, entry, null);
    throw error;
  }
  await settle(account, entry, answer);
  return answer;
}

/**
 * Resolves with the service's refusal, if that is its answer.
 * @param {Account} account
 * @param {RequestEntry} entry
 */
export async function deliverPlain(account, entry) {
  try {
    await sendNow(account, entry);
  } catch (error) {
    if (!isRefusal(error)) throw error;
    return error;
  }
}

/**
 * @param {Account} account
 * @param {RequestEntry} entry
 * @param {Row | null} answer null for a refusal, which undoes the write
 */
function settle(account, entry, answer) {
  return account.inTurn(async () => {
    const { recordId } = entry;
    if (!recordId) return account.commit({ delivered: [entry] });
    const [settled, next] = await fromEntryOn(account, recordId, entry);
    if (!settled) return;

    const value = answer ? (valueOf(recordId, answer) ?? account.value(recordId)) : settled.previous;
    const waitsFor = account.pendingOperation(recordId);
    const replaces = entry.confirmedOnly ? Boolean(answer) && !waitsFor : waitsFor === entry.id;
    await account.commit({
      records: replaces ? [{ id: recordId, data: value }] : [],
      entries: next ? [{ ...next, previous: value }] : [],
      delivered: [settled],
    });
  });
}

/**
 * The entry as stored, and the later ones of its record.
 * @param {Account} account
 * @param {string} recordId
 * @param {RequestEntry} entry
 */
async function fromEntryOn(account, recordId, entry) {
  const queued = await account.entriesOf(recordId);
  const index = queued.findIndex(({ id }) => id === entry.id);
  return index < 0 ? [] : queued.slice(index);
}

/**
 * @param {string} recordId
 * @param {Row} answer
 */
function valueOf(recordId, { settings, item }) {
  return recordId === SETTINGS ? settings : item && { ...item, storage: 'r2' };
}
