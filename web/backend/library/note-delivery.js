import { errorDetails, errorMessage } from '../../lib/errors.js';
import { isRecord } from '../../lib/values.js';
import { isRefusal, unconfirmed } from './failures.js';
import { targetOf } from './target.js';

/** @import { Account } from './account.js' */
/** @import { Changes, Note, RequestEntry, Row, StoredRecord } from './types.js' */

/**
 * @param {StoredRecord | undefined} record
 * @returns {Note}
 */
export function noteOf(record) {
  const blank = { text: '', updated_at: null, version: null, conflict: false, offline: false };
  return { ...blank, ...record?.data, known: Boolean(record), queued: Boolean(record?.pendingOperationId) };
}

/**
 * Commits a change to a note and tells the page. Call it within a turn.
 * @param {Account} account
 * @param {Row} target
 * @param {Changes & { records: { id: string }[] }} changes
 */
export async function commitNote(account, target, changes) {
  await account.commit(changes);
  const note = noteOf(await account.largeRecord(changes.records[0].id));
  account.surroundings.onWordNoteChange?.(note, targetOf(target));
  return note;
}

/**
 * Resolves with the service's refusal, if that is its answer.
 * @param {Account} account
 * @param {RequestEntry} entry
 */
export async function deliverNote(account, entry) {
  if (!(await markSent(account, entry))) return;
  let answer;
  try {
    answer = await account.send(entry);
  } catch (error) {
    const { code } = errorDetails(error);
    if (code === 'NOTE_VERSION_CONFLICT')
      return holdAsConflict(account, entry, isRecord(error) ? error.remote : null);
    if (code !== 'NOTE_OPERATION_SUPERSEDED' && !isRefusal(error)) throw error;
    await keepAsDraft(account, entry, error);
    return error;
  }
  if (!answer.item) throw unconfirmed();
  await finish(account, entry, () => answer.item);
}

/**
 * From here on the service may hold this save even if no answer comes, so a later save builds on it instead
 * of replacing it. False when a later save has replaced it already.
 * @param {Account} account
 * @param {RequestEntry} entry
 */
function markSent(account, entry) {
  return account.inTurn(async () => {
    const stored = await account.storedEntry(entry);
    if (stored && !stored.sent) await account.commit({ entries: [{ ...stored, sent: true }] });
    return Boolean(stored);
  });
}

/**
 * Takes the entry out of the outbox, and changes the note unless a later save has done so.
 * @param {Account} account
 * @param {RequestEntry} entry
 * @param {(note: Row) => Row} change
 */
function finish(account, entry, change) {
  return account.inTurn(async () => {
    const id = String(entry.recordId);
    const record = await account.largeRecord(id);
    if (record?.pendingOperationId !== entry.id) return account.commit({ delivered: [entry] });
    await commitNote(account, entry.body, {
      records: [{ id, data: change(record.data) }],
      delivered: [entry],
    });
  });
}

/**
 * @param {Account} account
 * @param {RequestEntry} entry
 * @param {unknown} error
 */
function keepAsDraft(account, entry, error) {
  const reason = { unsynced: true, syncError: errorMessage(error), syncErrorCode: errorDetails(error).code };
  return finish(account, entry, (note) => ({ ...note, ...reason }));
}

/**
 * The learner's latest text waits, unsent, until they choose between it and the service's.
 * @param {Account} account
 * @param {RequestEntry} entry
 * @param {Row | null | undefined} remote
 */
function holdAsConflict(account, entry, remote) {
  return account.inTurn(async () => {
    const id = String(entry.recordId);
    const record = await account.largeRecord(id);
    const queued = await account.entriesOf(id);
    const latest = queued.find((other) => other.id === record?.pendingOperationId);
    if (!record || !latest) return account.commit({ delivered: queued });

    await commitNote(account, entry.body, {
      records: [
        {
          id,
          data: { ...record.data, conflict: true, remote: remote ?? null },
          pendingOperationId: latest.id,
        },
      ],
      entries: [{ ...latest, noteConflict: true }],
      delivered: queued.filter((other) => other !== latest),
    });
  });
}
