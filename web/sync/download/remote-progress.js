// The server's progress rows as local records.
import { toMilliseconds } from '../../lib/dates.js';
import { progressClock } from '../../lib/progress-keys.js';

/** @import { Row } from '../../backend/client/index.js' */
/** @typedef {(value: unknown, local: unknown) => unknown} Reader */

/** @type {Reader} */
const text = (value) => value ?? null;
/** @type {Reader} */
const number = (value, local) => (value == null || value === '' ? local : Number(value) || 0);
/** @type {Reader} */
const time = (value) => toMilliseconds(value);

/** @type {[column: string, field: keyof ProgressRecord, read: Reader][]} */
const COLUMNS = [
  ['word_key', 'wordKey', (value, local) => value || local],
  ['book_id', 'bookId', text],
  ['last_phrase_book_id', 'phraseBookId', text],
  ['source_user_entry_id', 'userEntryId', text],
  ['source_user_wordbook_id', 'userWordbookId', text],
  ['source_revision_id', 'revisionId', text],
  ['source_revision_item_id', 'revisionItemId', text],
  ['status', 'status', text],
  ['learning_stage', 'learningStage', text],
  ['mastery_stage', 'masteryStage', text],
  ['day0_pass1_completed', 'day0Pass1Completed', Boolean],
  ['day0_pass2_completed', 'day0Pass2Completed', Boolean],
  ['day0_pass3_completed', 'day0Pass3Completed', Boolean],
  ['review_stage', 'reviewStage', number],
  ['review_correct_streak', 'reviewCorrectStreak', number],
  ['review_count', 'reviewCount', number],
  ['correct_count', 'correctCount', number],
  ['wrong_count', 'wrongCount', number],
  ['lapse_count', 'lapseCount', number],
  ['day0_lapse_count', 'day0LapseCount', number],
  ['relearning_step', 'relearningStep', number],
  ['weakness_score', 'weaknessScore', number],
  ['scheduler_schema_version', 'schedulerSchemaVersion', number],
  ['last_result', 'lastResult', text],
  ['last_direction', 'lastDirection', text],
  ['last_weak_reason', 'lastWeakReason', text],
  ['first_studied_at', 'firstStudied', time],
  ['last_reviewed_at', 'lastReviewed', time],
  ['actual_reviewed_at', 'actualReviewedAt', time],
  ['next_review_at', 'nextReview', time],
  ['last_weak_event_at', 'lastWeakEventAt', time],
  ['weak_entered_at', 'weakEnteredAt', time],
];
const ID_FIELDS = { word: 'wordId', phrase: 'phraseId', unmatched: 'userEntryId' };

/**
 * When the learner reached the row's state. The server's own `updated_at` says that only in an older schema.
 * @param {Row} row
 * @param {{ legacy?: boolean, fallback?: number }} [options]
 */
export function remoteStateClock(row, { legacy = true, fallback = 0 } = {}) {
  const stated = 'client_state_updated_at' in row ? row.client_state_updated_at : legacy && row.updated_at;
  return [stated, row.actual_reviewed_at, row.last_reviewed_at].map(toMilliseconds).find(Boolean) ?? fallback;
}

/**
 * What the row has a column for comes from the row, and the rest from the local record.
 * @param {SyncContext['engine']} engine
 * @param {{ type: ContentType, id: string }} item
 * @param {Row} row
 * @param {Partial<ProgressRecord> | undefined} local
 * @param {number} stateClock
 */
export function progressFromRemote(engine, { type, id }, row, local, stateClock) {
  const { mergedAt, mergedToWordId, mergedToPhraseId, wordId, phraseId, ...kept } = local ?? {};
  /** @type {Partial<ProgressRecord> & Row} */
  const record = { ...kept, contentType: type, entityType: type, contentId: id, [ID_FIELDS[type]]: id };
  for (const [column, field, read] of COLUMNS) {
    if (column in row) /** @type {Row} */ (record)[field] = read(row[column], record[field]);
  }
  if ('next_due_at' in row || 'next_review_at' in row) {
    record.nextDue = toMilliseconds(row.next_due_at ?? row.next_review_at);
  }
  // Only a word's row has this count, and the weak list needs it for every item.
  if (!('review_count' in row)) record.reviewCount = (record.correctCount ?? 0) + (record.wrongCount ?? 0);

  const localClock = progressClock(local);
  record.clientStateUpdatedAt = record.updatedAt = stateClock || localClock;
  record.serverUpdatedAt = toMilliseconds(row.updated_at) || local?.serverUpdatedAt;
  record.lastAttemptAt = lastAttempt(record, stateClock, stateClock === localClock);
  record.masteryStage ||= engine.deriveMasteryStage(record);
  // Built field by field under computed names, the record is slow to read from, and every walk through a
  // long history reads it: a copy of its fields is not.
  return { ...engine.normalizeProgress(record, Date.now(), false) };
}

/**
 * The server keeps no time of the last attempt.
 * @param {Partial<ProgressRecord>} record still with the local `lastAttemptAt`
 * @param {number} stateClock
 * @param {boolean} sameState
 */
function lastAttempt(
  { lastResult, lastAttemptAt = 0, actualReviewedAt = 0, lastReviewed = 0 },
  stateClock,
  sameState,
) {
  // A wrong answer moves no review time, so only the state's clock tells of it.
  if (lastResult === 'wrong') return stateClock || lastAttemptAt || actualReviewedAt || lastReviewed;
  return Math.max(actualReviewedAt, lastReviewed, sameState ? lastAttemptAt : 0);
}
