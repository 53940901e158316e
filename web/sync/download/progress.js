// Merges the progress of official words and phrases. Each merge returns the keys that it concerned.
import { toMilliseconds } from '../../lib/dates.js';
import { progressClock, progressKeyOf } from '../../lib/progress-keys.js';
import { markProgressPending, pendingAnswers } from '../pending.js';
import { progressFromRemote, remoteStateClock } from './remote-progress.js';

/** @import { Row } from '../../backend/client/index.js' */

/**
 * @param {SyncContext} context
 * @param {Row[]} rows
 */
export function mergeRemoteProgress(context, rows) {
  const answers = pendingAnswers(context.app.state);
  return rows.map((row) => {
    const key = row.word_id ? progressKeyOf('word', row.word_id) : `key:${row.word_key}`;
    foldOlderKeys(context.app.state, key, row);
    return mergeRow(context, { type: 'word', id: row.word_id, key }, row, answers.has(key));
  });
}

/**
 * @param {SyncContext} context
 * @param {Row[]} rows
 */
export function mergeRemotePhraseProgress(context, rows) {
  const answers = pendingAnswers(context.app.state);
  return rows.map((row) => {
    const key = progressKeyOf('phrase', row.phrase_id);
    return mergeRow(context, { type: 'phrase', id: row.phrase_id, key }, row, answers.has(key));
  });
}

/**
 * @param {SyncContext} context
 * @param {{ type: ContentType, id: string, key: string }} item
 * @param {Row} row
 * @param {boolean} answerWaits
 */
function mergeRow({ app: { state }, engine }, item, row, answerWaits) {
  const { key } = item;
  const local = state.progress[key];
  const marker = state.pendingSync.progress[key] ?? 0;
  const clock = remoteStateClock(row);

  const localHolds = answerWaits || (marker > 0 && marker >= clock) || progressClock(local) > clock;
  if (local && localHolds) {
    local.serverUpdatedAt = Math.max(local.serverUpdatedAt ?? 0, toMilliseconds(row.updated_at));
    if (row.word_id) Object.assign(local, { wordId: row.word_id, wordKey: local.wordKey || row.word_key });
    markProgressPending(state, key);
  } else {
    state.progress[key] = progressFromRemote(engine, item, row, local, clock);
    if (!answerWaits && clock >= marker) delete state.pendingSync.progress[key];
  }
  return key;
}

/**
 * Older stores kept a word under its text.
 * @param {AppState} state
 * @param {string} key
 * @param {Row} row
 */
function foldOlderKeys({ progress, pendingSync }, key, row) {
  for (const older of [`key:${row.word_key}`, row.word_key]) {
    if (older === key || !Object.hasOwn(progress, older)) continue;
    if (!progress[key] || progressClock(progress[older]) > progressClock(progress[key])) {
      progress[key] = progress[older];
    }
    delete progress[older];
    delete pendingSync.progress[older];
  }
}
