import { shared, unlessAborted } from '../../lib/async.js';
import { isUuid } from '../../lib/ids.js';
import { perAccount } from './account.js';
import { failure, invalid, isUnavailable } from './failures.js';
import { flushEntry, flushInBackground } from './flush.js';
import { commitNote, noteOf } from './note-delivery.js';
import { NOTE, NOTE_LIST } from './record-ids.js';
import { labelsOf, targetKey, targetOf, withKnownDetails } from './target.js';

/** @import { Account } from './account.js' */
/** @import { Note, Row, Target } from './types.js' */

const ITEM_PATH = '/v1/notes/item';
const LONGEST_NOTE = 1000;
const LONGEST_QUERY = 200;
const DEFAULT_PAGE_SIZE = 25;
const LARGEST_PAGE = 50;

const runningReads = perAccount(() => /** @type {Map<string, Promise<Note>>} */ (new Map()));

/** @param {Row} item */
const noteId = (item) => NOTE + targetKey(item);

/**
 * @param {Account} account
 * @param {{ cursor?: string | null, q?: string, limit?: number, cachedOnly?: boolean, signal?: AbortSignal }} [options]
 * @returns {Promise<{ items: Row[], cursor: string | null, indexing: boolean }>}
 */
export async function listNotes(account, { cursor, q, limit = DEFAULT_PAGE_SIZE, cachedOnly, signal } = {}) {
  if (!Number.isInteger(limit) || limit < 1 || limit > LARGEST_PAGE)
    throw invalid('每页应显示 1 至 50 条', 'INVALID_LIMIT');
  if (cachedOnly) return account.value(NOTE_LIST) ?? { items: [], cursor: null, indexing: false };

  const search = [...String(q ?? '').trim()].slice(0, LONGEST_QUERY).join('');
  const answer = await account.service.request('/v1/notes', { query: { limit, q: search, cursor }, signal });
  if (!Array.isArray(answer.items) || answer.items.some((item) => typeof item?.text !== 'string')) {
    throw failure('笔记列表读取结果无效', 'SYNC_FAILED');
  }
  const page = { items: answer.items, cursor: answer.cursor ?? null, indexing: Boolean(answer.indexing) };
  if (!cursor && !search && !page.indexing) await account.cache([{ id: NOTE_LIST, data: page }], () => true);
  return page;
}

/**
 * @param {Account} account
 * @param {Row} item
 * @param {{ cachedOnly?: boolean, cacheFirst?: boolean, signal?: AbortSignal }} [options] the read is shared,
 *   so `signal` ends only this caller's wait
 */
export async function getNote(account, item, { cachedOnly, cacheFirst, signal } = {}) {
  const target = targetOf(item);
  const cached = await cachedNote(account, target);
  if (cachedOnly) return cached;

  const reading = shared(runningReads(account), noteId(target), () => readNote(account, target));
  if (!cacheFirst || !cached.known) return unlessAborted(reading, signal);
  // The page hears of a newer text through its listener; without one the cached note stands.
  reading.catch(() => {});
  return cached;
}

/**
 * @param {Account} account
 * @param {Row} item
 * @param {string} text
 * @param {{ version?: string | null, background?: boolean }} [options] `version` is the one that was edited
 * @returns {Promise<Note>}
 */
export async function saveNote(account, item, text, { version, background } = {}) {
  if (typeof text !== 'string' || [...text].length > LONGEST_NOTE)
    throw invalid('笔记最多 1000 字', 'NOTE_TOO_LONG');
  if (version != null && !isUuid(version)) throw invalid('请重新读取笔记后保存', 'INVALID_NOTE_VERSION');

  const fields = { ...targetOf(item), ...labelsOf(item), text };
  const { note, entry } = await account.inTurn(() => queueSave(account, fields, version));
  if (background) {
    flushInBackground(account);
    return note;
  }
  try {
    await flushEntry(account, entry);
  } catch (error) {
    if (!isUnavailable(error)) throw error;
    return { ...(await cachedNote(account, fields)), offline: true };
  }
  return cachedNote(account, fields);
}

/**
 * Gives up a text that the service did not take for the service's own, without a request.
 * @param {Account} account
 * @param {Row} item
 */
export function discardUnsentNote(account, item) {
  const target = targetOf(item);
  const id = noteId(target);
  return account.inTurn(async () => {
    const note = noteOf(await account.largeRecord(id));
    if (!note.conflict && !note.unsynced) return note;
    const data = { ...target, ...labelsOf(note), text: '', version: null, ...note.remote };
    return commitNote(account, target, { records: [{ id, data }], delivered: await account.entriesOf(id) });
  });
}

/**
 * @param {Account} account
 * @param {Row} fields
 * @param {string | null | undefined} version
 */
async function queueSave(account, fields, version) {
  const id = noteId(fields);
  const cached = noteOf(await account.largeRecord(id));
  const earlier = await account.entriesOf(id);
  const inFlight = earlier.filter((entry) => entry.sent && !entry.noteConflict);
  const baseVersion = inFlight.at(-1)?.id ?? serviceVersion(cached, version);
  const body = { ...withKnownDetails(fields, cached), text: fields.text, base_version: baseVersion };

  const entry = account.newEntry({ method: 'PUT', path: ITEM_PATH, body, recordId: id });
  const data = { ...body, version: entry.id, updated_at: account.nowIso() };
  const note = await commitNote(account, fields, {
    records: [{ id, data, pendingOperationId: entry.id }],
    entries: [entry],
    delivered: earlier.filter((other) => !inFlight.includes(other)),
  });
  return { note, entry };
}

/**
 * The version to tell the service. It has never heard of the version of a save that it did not take.
 * @param {Note} cached
 * @param {string | null} [edited]
 */
function serviceVersion(cached, edited = cached.version) {
  return edited === cached.version && cached.base_version !== undefined ? cached.base_version : edited;
}

/**
 * @param {Account} account
 * @param {Target} target
 */
function cachedNote(account, target) {
  return account.inTurn(async () => noteOf(await account.largeRecord(noteId(target))));
}

/**
 * @param {Account} account
 * @param {Target} target
 * @returns {Promise<Note>}
 */
async function readNote(account, target) {
  const id = noteId(target);
  const isUnchanged = account.watchChanges();
  let remote;
  try {
    const query = { content_type: target.content_type, target_key: target.target_key };
    remote = (await account.service.request(ITEM_PATH, { query })).item ?? null;
  } catch (error) {
    if (!isUnavailable(error)) throw error;
    return { ...(await cachedNote(account, target)), offline: true };
  }

  return account.inTurn(async () => {
    const record = await account.largeRecord(id);
    const isLocal = Boolean(record?.pendingOperationId || record?.data.unsynced);
    const data = isLocal ? { ...record?.data, remote } : (remote ?? { ...target, text: '', version: null });
    if (!isUnchanged(id) || JSON.stringify(data) === JSON.stringify(record?.data)) return noteOf(record);
    return commitNote(account, target, {
      records: [{ id, data, pendingOperationId: record?.pendingOperationId }],
    });
  });
}
