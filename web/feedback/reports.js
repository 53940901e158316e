// Reports are kept by the private library. An older backend may still have some in a table of its own.
import { toMilliseconds } from '../lib/dates.js';
import { warn } from '../lib/errors.js';
import { SERVICE_UNAVAILABLE } from './labels.js';

/** @typedef {Record<string, any> & { inService: boolean }} Report */
/** @typedef {Pick<App, 'cloud' | 'privateLibrary' | 'fence'>} ReportSources */

const PAGE_SIZE = 100;

/** @param {Record<string, any>} report */
export const reportKey = (report) => `${report.user_id}|${report.id}`;

/**
 * Newest first. `incomplete` says that a source could not be read, or was answered from this device's copy.
 * @param {ReportSources} sources
 * @param {{ admin?: boolean }} [options] everybody's reports instead of the learner's own
 * @returns {Promise<{ reports: Report[], incomplete: boolean }>}
 */
export async function readReports({ cloud, privateLibrary, fence }, { admin = false } = {}) {
  const isCurrent = fence();
  const [service, table] = await Promise.allSettled([
    readService(privateLibrary, admin),
    admin ? cloud.getAllWordErrorReports() : cloud.getOwnWordErrorReports(),
  ]);
  const kept = service.status === 'fulfilled' ? service.value : { items: [], offline: true };
  const older = table.status === 'fulfilled' ? table.value : [];
  const known = new Set(kept.items.map(reportKey));
  const unmoved = older.filter((report) => !known.has(reportKey(report)));
  const moved = kept.offline || !isCurrent() ? [] : await tryToMove(privateLibrary, unmoved, admin);
  if (!isCurrent()) throw new Error('账号已切换，请重新读取');

  const all = [
    ...older.map((report) => ({ ...report, inService: false })),
    ...[...moved, ...kept.items].map((report) => ({ ...report, inService: true })),
  ];
  const failure = [service, table].find((outcome) => outcome.status === 'rejected');
  // "No reports" must never be said on the word of one source while the other is silent.
  if (failure && all.length === 0) throw failure.reason;

  /** @type {Report[]} */
  const reports = [...new Map(all.map((report) => [reportKey(report), report])).values()];
  reports.sort((a, b) => toMilliseconds(b.created_at) - toMilliseconds(a.created_at));
  return { reports, incomplete: Boolean(failure) || kept.offline };
}

/**
 * @param {App['privateLibrary']} library
 * @param {boolean} admin
 */
async function readService(library, admin) {
  if (!library.configured()) throw new Error(SERVICE_UNAVAILABLE);
  const readPage = admin ? library.listAdminFeedback : library.listFeedback;
  const items = [];
  const seen = new Set();
  for (let cursor = /** @type {string | null} */ (null); ;) {
    const page = await readPage({ cursor, limit: PAGE_SIZE });
    items.push(...page.items);
    if (!page.cursor) return { items, offline: Boolean(page.offline) };
    if (seen.has(page.cursor)) throw new Error('读取分页失败，请重试');
    seen.add((cursor = page.cursor));
  }
}

/**
 * Those that fail to move are still read from the table.
 * @param {App['privateLibrary']} library
 * @param {Record<string, any>[]} reports
 * @param {boolean} admin
 */
async function tryToMove(library, reports, admin) {
  const ids = reports.map(({ id }) => id);
  const moved = await library
    .importLegacyFeedback(ids, { admin })
    .catch(warn('Older feedback was not moved'));
  return moved?.items ?? [];
}

/**
 * Gives every report the status and the note.
 * @param {App['privateLibrary']} library
 * @param {Report[]} reports
 * @param {string} status
 * @param {string} note
 */
export async function markReports(library, reports, status, note) {
  const older = reports.filter(({ inService }) => !inService);
  const ids = older.map(({ id }) => id);
  const moved = new Set((await library.importLegacyFeedback(ids, { admin: true })).items.map(reportKey));
  if (!older.every((report) => moved.has(reportKey(report)))) throw new Error('旧反馈尚未迁移完成，请重试');
  for (const report of reports) await library.updateFeedback(report.id, status, note, report.user_id);
}
