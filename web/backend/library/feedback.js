import { delay } from '../../lib/async.js';
import { randomEventId } from '../../lib/ids.js';
import { chunks, isRecord, unique } from '../../lib/values.js';
import { perAccount } from './account.js';
import { checkedId, isNetworkFailure, isRefusal, unconfirmed } from './failures.js';
import { flushEntry, flushInBackground } from './flush.js';
import { queueWrite, sendNow } from './plain-writes.js';
import { FEEDBACK } from './record-ids.js';
import { targetOf } from './target.js';

/** @import { Account } from './account.js' */
/** @import { Row } from './types.js' */
/** @typedef {{ cursor?: string | null, limit?: number }} Paging */
/** @typedef {{ items: Row[], cursor: string | null, offline?: boolean }} ReportPage */

const DEFAULT_PAGE_SIZE = 50;
const IDS_PER_MIGRATION = 100;

/** Whose each report is that an administrator has seen. */
const reportOwners = perAccount(() => /** @type {Map<string, string>} */ (new Map()));

/**
 * @param {Account} account
 * @param {Row} row
 * @param {{ waitMs?: number }} [options] how long to wait for its delivery; `queued` says that it still waits
 * @returns {Promise<Row>}
 */
export async function submitFeedback(account, row, { waitMs } = {}) {
  const id = checkedId(row.operation_id || row.id || randomEventId(), '反馈标识无效');
  const body = {
    ...row,
    ...targetOf({ word: row.word_text, ...row }),
    word_snapshot: row.word_snapshot ?? {},
    search_pack_version: row.search_pack_version || row.pack_version || '',
  };
  const time = account.nowIso();
  const stored = { id, user_id: account.owner, status: 'pending', admin_note: '', storage: 'r2' };
  const report = { ...body, ...stored, created_at: time, updated_at: time };
  const entry = await queueWrite(
    account,
    { id, method: 'POST', path: '/v1/feedback', body, recordId: FEEDBACK + id },
    report,
  );
  if (waitMs) return { ...report, queued: !(await deliveredWithin(account, entry, waitMs)) };
  flushInBackground(account);
  return { ...report, queued: true };
}

/**
 * Fails only when the service refuses the write; after any other failure it is still in the outbox.
 * @param {Account} account
 * @param {import('./types.js').RequestEntry} entry
 * @param {number} waitMs
 */
function deliveredWithin(account, entry, waitMs) {
  const delivered = flushEntry(account, entry).then(
    () => true,
    (error) => isRefusal(error) && Promise.reject(error),
  );
  return Promise.race([delivered, delay(waitMs).then(() => false)]);
}

/**
 * The learner's own reports. The first page begins with those that have not been delivered.
 * @param {Account} account
 * @param {Paging & { signal?: AbortSignal }} [paging]
 * @returns {Promise<ReportPage>}
 */
export async function listFeedback(account, { cursor, limit = DEFAULT_PAGE_SIZE, signal } = {}) {
  const mayReplace = account.beginRead();
  let page;
  try {
    page = await readPage(account, '/v1/feedback', { cursor, limit }, signal);
  } catch (error) {
    if (cursor || !isNetworkFailure(error)) throw error;
    const items = account.values(FEEDBACK).sort((a, b) => b.created_at.localeCompare(a.created_at));
    return { items, cursor: null, offline: true };
  }
  const records = page.items.map(toRecord);
  await account.cache(records, mayReplace);
  const listed = new Set(records.map(({ id }) => id));
  const unlisted = cursor ? [] : account.ids(FEEDBACK).filter((id) => !listed.has(id) && !mayReplace(id));
  return { ...page, items: [...unlisted.map((id) => account.value(id)), ...records.map(({ data }) => data)] };
}

/**
 * @param {Account} account
 * @param {Paging & { signal?: AbortSignal }} [paging]
 */
export async function listAdminFeedback(account, { cursor, limit = DEFAULT_PAGE_SIZE, signal } = {}) {
  const page = await readPage(account, '/v1/admin/feedback', { cursor, limit }, signal);
  rememberOwners(account, page.items);
  return page;
}

/**
 * @param {Account} account
 * @param {Row | string} reportOrId
 * @param {string} status
 * @param {string} [adminNote]
 * @param {string} [userId] whose report it is, unless that is known
 * @returns {Promise<Row>}
 */
export async function updateFeedback(account, reportOrId, status, adminNote = '', userId) {
  const report = isRecord(reportOrId) ? reportOrId : { id: reportOrId };
  const id = checkedId(report.id, '反馈标识无效');
  const owner = checkedId(userId || report.user_id || reportOwners(account).get(id), '反馈标识无效');
  const body = { status, admin_note: adminNote, operation_id: randomEventId() };
  const { item } = await account.service.request(`/v1/admin/feedback/${owner}/${id}`, {
    method: 'PATCH',
    body,
  });
  if (!item) throw unconfirmed();
  return item;
}

/**
 * Has the service take over reports from the older backend table, and resolves with those it now has.
 * @param {Account} account
 * @param {string[]} ids
 * @param {{ admin?: boolean }} [options]
 */
export async function importLegacyFeedback(account, ids, { admin = false } = {}) {
  const checked = unique(ids.map((id) => checkedId(id, '原反馈标识无效')));
  /** @type {Row[]} */
  const items = [];
  for (const batch of chunks(checked, IDS_PER_MIGRATION)) {
    const entry = account.newEntry({
      method: 'POST',
      path: '/v1/legacy-feedback',
      body: { ids: batch, admin },
    });
    await account.commit({ entries: [entry] });
    const mayReplace = account.beginRead();
    /** @type {Row[]} */
    const moved = (await sendNow(account, entry)).items ?? [];
    rememberOwners(account, moved);
    await account.cache(moved.filter((report) => report.user_id === account.owner).map(toRecord), mayReplace);
    items.push(...moved);
  }
  return { items };
}

/** @param {Row} report */
function toRecord(report) {
  return { id: FEEDBACK + report.id, data: { ...report, storage: 'r2' } };
}

/**
 * @param {Account} account
 * @param {Row[]} reports
 */
function rememberOwners(account, reports) {
  for (const report of reports) reportOwners(account).set(report.id, report.user_id);
}

/**
 * @param {Account} account
 * @param {string} path
 * @param {Paging} query
 * @param {AbortSignal} [signal]
 * @returns {Promise<ReportPage>}
 */
async function readPage(account, path, query, signal) {
  const { items, cursor } = await account.service.request(path, { query, signal });
  return { items: items ?? [], cursor: cursor ?? null };
}
