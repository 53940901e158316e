import { localDateKey, toMilliseconds } from '../lib/dates.js';
import { keyOf } from '../lib/items.js';
import { wordOf } from './labels.js';

/** @import { Report } from './reports.js' */
/** @typedef {{ status: string, type: string, search: string, start: string, end: string }} Filter */
/** @typedef {ReturnType<typeof grouped>[number]} Group */

export const ALL = 'all';

/**
 * @param {Report[]} reports
 * @param {Filter} filter its dates are local days, and both are included
 */
export function filtered(reports, { status, type, search, start, end }) {
  return reports.filter((report) => {
    const day = localDateKey(report.created_at);
    return (
      [ALL, report.status].includes(status) &&
      [ALL, report.feedback_type].includes(type) &&
      keyOf(wordOf(report)).includes(keyOf(search)) &&
      day >= start &&
      (!end || day <= end)
    );
  });
}

/**
 * One group for each word and type of problem, those that trouble the most people first.
 * @param {Report[]} reports
 */
export function grouped(reports) {
  /** @type {Map<string, Report[]>} */
  const byKey = new Map();
  for (const report of reports) {
    const key = `${wordKeyOf(report)}|${report.feedback_type}`;
    if (!byKey.get(key)?.push(report)) byKey.set(key, [report]);
  }
  const groups = [...byKey].map(([key, members]) => ({
    key,
    word: wordOf(members[0]),
    type: String(members[0].feedback_type),
    reports: members,
    reporterCount: new Set(members.map((report) => report.user_id)).size,
    latestAt: Math.max(...members.map((report) => toMilliseconds(report.created_at))),
  }));
  return groups.sort(
    (a, b) =>
      b.reporterCount - a.reporterCount || b.reports.length - a.reports.length || b.latestAt - a.latestAt,
  );
}

/** @param {Report} report */
function wordKeyOf(report) {
  if (report.word_id) return report.word_id;
  return report.inService ? `${report.content_type}:${report.target_key}` : keyOf(report.word_text);
}

/** @param {Group} group */
export function countLabel({ reporterCount, reports }) {
  return `${reporterCount} 人反馈${reports.length > reporterCount ? ` · ${reports.length} 条` : ''}`;
}
