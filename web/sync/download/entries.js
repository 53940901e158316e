// The progress of a learner's own entries, which may turn into that of an official word or phrase.
import { toMilliseconds } from '../../lib/dates.js';
import { progressClock, progressKeyOf } from '../../lib/progress-keys.js';
import { deepClone } from '../../lib/values.js';
import { itemOfEvent, markProgressPending, pendingAnswers } from '../pending.js';
import { progressFromRemote, remoteStateClock } from './remote-progress.js';

/** @import { Row } from '../../backend/client/index.js' */
/** @typedef {{ type: 'word' | 'phrase', id: string }} Target */

/**
 * Returns the keys that it concerned, also those of official items.
 * @param {SyncContext} context
 * @param {Row[]} rows
 */
export function mergeRemoteUnmatchedProgress(context, rows) {
  const { state } = context.app;
  const answers = pendingAnswers(state);
  return rows.flatMap((row) => {
    const id = row.user_entry_id;
    const key = progressKeyOf('unmatched', id);
    const local = state.progress[key];
    const clock = remoteStateClock(row);
    const remote = () => progressFromRemote(context.engine, { type: 'unmatched', id }, row, local, clock);
    const answer = answers.get(key);

    if (answer) {
      state.progress[key] ??= deepClone(answer._progress_snapshot) ?? remote();
      markProgressPending(state, key);
    } else if (row.merged_at) {
      delete state.pendingSync.progress[key];
      return [key, ...followMatch(context, row, answers)];
    } else if (local && (progressClock(local) > clock || state.pendingSync.progress[key] >= clock)) {
      markProgressPending(state, key);
    } else {
      state.progress[key] = remote();
      delete state.pendingSync.progress[key];
    }
    return [key];
  });
}

/**
 * @param {SyncContext} context
 * @param {Row} row of an entry that was matched
 * @param {Map<string, LearningEvent>} answers
 */
function followMatch({ app: { state }, engine }, row, answers) {
  const entryKey = progressKeyOf('unmatched', row.user_entry_id);
  const id = row.merged_to_phrase_id || row.merged_to_word_id;
  if (!id) {
    delete state.progress[entryKey];
    return [];
  }
  /** @type {Target} */
  const target = { type: row.merged_to_phrase_id ? 'phrase' : 'word', id };
  const key = progressKeyOf(target.type, id);
  const official = state.progress[key];
  const clock = remoteStateClock(row);
  if (!official || (!answers.has(key) && clock >= progressClock(official))) {
    state.progress[key] = progressFromRemote(engine, target, row, official, clock);
  }
  makeAlias(state, row.user_entry_id, target, { row, clock });
  return [key];
}

/**
 * Follows the server's word that an answered entry is an official item by now.
 * @param {SyncContext} context
 * @param {LearningEvent} event
 * @param {Row | null} response
 */
export function applyUnmatchedSubmissionRoute({ app, engine }, event, response) {
  const routed = Array.isArray(response) ? response[0] : response;
  const id = routed?.target_id || routed?.target_word_id || routed?.target_phrase_id;
  if (!id || !['official_word', 'official_phrase'].includes(routed.route)) return;

  /** @type {Target} */
  const target = { type: routed.route === 'official_phrase' ? 'phrase' : 'word', id };
  const [entry, key] = [itemOfEvent(event), progressKeyOf(target.type, id)];
  const [row, snapshot] = [routed.progress ?? {}, event._progress_snapshot];
  const clock = remoteStateClock(row, { legacy: false, fallback: progressClock(snapshot) });
  const { progress } = app.state;
  if (!progress[key] || clock >= progressClock(progress[key])) {
    progress[key] = progressFromRemote(engine, target, row, snapshot, clock);
    app.learning.persistNativeProgressItem(key, progress[key]);
  }
  makeAlias(app.state, entry.id, target, { row, clock: Math.max(clock, progressClock(snapshot)) });
  app.learning.persistNativeProgressItem(entry.key, progress[entry.key]);
}

/**
 * Leaves only a pointer under the entry's key.
 * @param {AppState} state
 * @param {string} entryId
 * @param {Target} target
 * @param {{ row: Row, clock: number }} news
 */
function makeAlias({ progress }, entryId, target, { row, clock }) {
  const key = progressKeyOf('unmatched', entryId);
  const latest = Math.max(clock, progressClock(progress[key]));
  progress[key] = /** @type {ProgressRecord} */ ({
    contentType: 'unmatched',
    entityType: 'unmatched',
    contentId: entryId,
    userEntryId: entryId,
    mergedAt: toMilliseconds(row.merged_at) || progress[key]?.mergedAt || Date.now(),
    ...(target.type === 'phrase' ? { mergedToPhraseId: target.id } : { mergedToWordId: target.id }),
    clientStateUpdatedAt: latest,
    updatedAt: latest,
    serverUpdatedAt: toMilliseconds(row.updated_at),
  });
}
