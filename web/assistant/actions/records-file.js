// The file that holds somebody's learning records as the server has them.

import { addDateKey, currentStudyDay, studyDayStart, toMilliseconds } from '../../lib/dates.js';
import { failure } from '../failure.js';

/** @import { Row } from '../../backend/client/index.js' */

/**
 * @typedef {object} CloudRecords
 * @property {Record<'words' | 'phrases' | 'unmatched', Row[]>} progress
 * @property {Row[]} activity
 * @property {Record<ContentType, Row[]>} events
 * @property {Row | null} settings
 */

/** @type {Record<string, number | undefined>} Study days, today included. */
export const PERIOD_DAYS = { all: Infinity, today: 1, week: 7, month: 30 };

const COVERAGE = {
  wordProgress: true,
  phraseProgress: true,
  daily: true,
  wordEvents: true,
  unmatchedProgress: true,
  phraseEvents: true,
  unmatchedEvents: true,
};
const CSV_HEADER = 'kind,date,content_id,result,response_time_ms';
const BYTE_ORDER_MARK = '\uFEFF';

/** @param {string} message */
const foreign = (message) => failure('ASSISTANT_RECORD_SCOPE_MISMATCH', message);

/**
 * One row of anybody else fails the whole file.
 * @param {CloudRecords} records
 * @param {{ ownerId: string, period: string, now: number }} request
 */
export function recordsFile({ progress, activity, events, settings }, { ownerId, period, now }) {
  const days = PERIOD_DAYS[period] ?? Infinity;
  const since = days === Infinity ? null : studyDayStart(addDateKey(currentStudyDay(now), 1 - days));
  /** @param {Row[]} rows */
  const kept = (rows) => {
    if (rows.some((row) => row.user_id !== ownerId)) throw foreign('学习记录与所选账号不匹配');
    return since === null ? rows : rows.filter((row) => timeOf(row) >= since);
  };
  if (settings && settings.user_id !== ownerId) throw foreign('设置与所选账号不匹配');
  return {
    format: 'lumaquill-cloud-learning-records',
    version: 1,
    ownerId,
    exportedAt: new Date(now).toISOString(),
    period,
    progress: {
      words: kept(progress.words),
      phrases: kept(progress.phrases),
      unmatched: kept(progress.unmatched),
    },
    activity: kept(activity),
    events: { word: kept(events.word), phrase: kept(events.phrase), unmatched: kept(events.unmatched) },
    settings,
    eventHistory: 'cloud-all-types',
    coverage: COVERAGE,
  };
}

/** @param {Row} row A day's row may be uploaded long after its day. */
function timeOf(row) {
  if (row.study_date && 'study_seconds' in row) return studyDayStart(row.study_date);
  return toMilliseconds(row.created_at ?? row.first_studied_at ?? row.updated_at);
}

/** @param {Pick<CloudRecords, 'events' | 'activity'>} records */
export function recordsCsv({ events, activity }) {
  const answers = Object.entries(events).flatMap(([kind, rows]) =>
    rows.map((row) => [
      kind,
      row.created_at,
      row.word_id ?? row.phrase_id ?? row.user_entry_id,
      row.question_result,
      row.response_time_ms,
    ]),
  );
  const days = activity.map((row) => ['daily', row.study_date, '', '', row.study_seconds]);
  /** @param {unknown} value */
  const quoted = (value) => `"${String(value ?? '').replaceAll('"', '""')}"`;
  const lines = [CSV_HEADER, ...[...answers, ...days].map((fields) => fields.map(quoted).join(','))];
  return BYTE_ORDER_MARK + lines.map((line) => `${line}\r\n`).join('');
}
