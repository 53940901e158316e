// The server's copy of the learning history: reading it, merging it, and finding what it lacks.
import { whenNotFound } from '../../backend/client/failures.js';
import { chunks } from '../../lib/values.js';
import {
  ITEM_KINDS,
  markDayPending,
  markProgressPending,
  masteryChangedAt,
  pendingAnswers,
} from '../pending.js';
import { mergeRemoteDaily, mergeRemoteUserWordbookStudyTime } from './days.js';
import { mergeRemoteUnmatchedProgress } from './entries.js';
import { mergeRemoteMarks } from './marks.js';
import { mergeRemotePhraseProgress, mergeRemoteProgress } from './progress.js';

/** @typedef {Awaited<ReturnType<typeof downloadHistory>>} RemoteHistory */

/** Few enough that a click between two pages is not kept waiting. */
const ROWS_PER_MERGE = 500;

/**
 * Marks and word-book times are always read whole.
 * @param {App['cloud']} cloud
 * @param {string | null} since
 * @param {import('../run.js').Run['call']} call
 */
export async function downloadHistory(cloud, since, call) {
  const [words, phrases, unmatched, days, marks, bookTimes] = await Promise.all([
    cloud.getOwnProgress(since, call),
    cloud.getOwnPhraseProgress(since, call).catch(whenNotFound([])),
    cloud.getOwnUnmatchedProgress(since, call).catch(whenNotFound([])),
    cloud.getOwnDaily(since, call),
    cloud.getOwnContentMarks(call),
    cloud.getOwnUserWordbookStudyTime(call).catch(whenNotFound([])),
  ]);
  return { words, phrases, unmatched, days, marks, bookTimes };
}

/** @param {RemoteHistory} history */
export function hasRows({ marks, ...lists }) {
  return [...Object.values(lists), ...Object.values(marks)].some((rows) => rows.length);
}

/**
 * Merges a page at each step, and yields the progress keys that it concerned.
 * @param {SyncContext} context
 * @param {RemoteHistory} history
 * @returns {Generator<string[]>}
 */
export function* mergeHistory(context, history) {
  for (const rows of chunks(history.words, ROWS_PER_MERGE)) yield mergeRemoteProgress(context, rows);
  for (const rows of chunks(history.phrases, ROWS_PER_MERGE)) yield mergeRemotePhraseProgress(context, rows);
  for (const rows of chunks(history.unmatched, ROWS_PER_MERGE))
    yield mergeRemoteUnmatchedProgress(context, rows);
  mergeRemoteDaily(context, history.days);
  mergeRemoteUserWordbookStudyTime(context, history.bookTimes);
  yield mergeRemoteMarks(context, history.marks);
}

/**
 * After a full download: whatever only this device has is to be sent.
 * @param {AppState} state
 * @param {RemoteHistory} history
 * @param {Set<string>} downloadedKeys
 */
export function markMissingPending(state, history, downloadedKeys) {
  const answers = pendingAnswers(state);
  for (const key of Object.keys(state.progress)) {
    const canBeSent = !key.startsWith('unmatched:') || answers.has(key);
    if (canBeSent && !downloadedKeys.has(key)) markProgressPending(state, key);
  }

  const days = new Set(history.days.map((row) => row.study_date));
  for (const [day, daily] of Object.entries(state.activity)) {
    // Merely looking at a day makes an empty record of it, which says nothing about the day's plan.
    if (!days.has(day) && (daily.updatedAt || daily.totalActions)) markDayPending(state, day);
  }

  for (const { type, list, idColumn } of ITEM_KINDS) {
    const ids = new Set(history.marks[list].map((row) => row[idColumn]));
    for (const [id, mark] of Object.entries(state.marks[list])) {
      if (!ids.has(id) && masteryChangedAt(mark))
        state.pendingSync.marks[`${type}:${id}`] ||= masteryChangedAt(mark);
    }
  }
}
