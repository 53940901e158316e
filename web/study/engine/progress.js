// One item's record: its sound form, its stage, and the changes that are not answers.
import { toMilliseconds } from '../../lib/dates.js';
import { deepClone } from '../../lib/values.js';
import { nextNaturalDay } from './calendar.js';
import {
  BASE_INTERVALS_DAYS,
  MASTERED_MIN_NEXT_INTERVAL_DAYS,
  SCHEDULER_SCHEMA_VERSION,
} from './constants.js';
import { entityIdOf, entityTypeOf } from '../../lib/entities.js';

/** @import { Entity } from '../../lib/entities.js' */

const MASTERED_STAGE = BASE_INTERVALS_DAYS.indexOf(MASTERED_MIN_NEXT_INTERVAL_DAYS);
/** Words first studied before this were learnt without passes, and count as having finished them. */
const PASSES_INTRODUCED_AT = Date.parse('2026-08-20T18:04:16Z');

// Each field with the names that the server and older stores have for it.
const PASSES = [
  ['day0Pass1Completed', 'day0_pass1_completed'],
  ['day0Pass2Completed', 'day0_pass2_completed'],
  ['day0Pass3Completed', 'day0_pass3_completed'],
];
const COUNTS = [
  ['reviewStage', 'review_stage'],
  ['lapseCount', 'lapse_count'],
  ['day0LapseCount', 'day0_lapse_count'],
  ['weaknessScore', 'weakness_score'],
  ['reviewCorrectStreak', 'review_correct_streak'],
  ['schedulerSchemaVersion', 'scheduler_schema_version'],
  ['relearningStep'],
];
const TIMES = [
  ['nextDue', 'next_due_at', 'nextReview'],
  ['lastReviewed', 'last_reviewed_at'],
  ['firstStudied', 'first_studied_at'],
  ['lastAttemptAt', 'last_attempt_at'],
  ['actualReviewedAt', 'actual_reviewed_at'],
];
const ID_FIELDS = { word: 'wordId', phrase: 'phraseId', unmatched: 'userEntryId' };

/**
 * Never throws: bad numbers become 0 and an unknown type a word.
 * @param {Entity} stored
 * @param {number} [now]
 * @param {boolean} [cloneNested] false is for reading: a record that is sound already is returned itself
 * @returns {ProgressRecord}
 */
export function normalizeProgress(stored, now = Date.now(), cloneNested = true) {
  if (!cloneNested && stored && isNormalized(stored)) return /** @type {ProgressRecord} */ (stored);
  /** @type {Record<string, any>} */
  const record = cloneNested ? deepClone(stored ?? {}) : { ...stored };

  const contentType = (record.contentType = entityTypeOf(record));
  record.contentId = entityIdOf(record) || null;
  if (record.contentId) record[ID_FIELDS[contentType]] = record.contentId;
  if (record.contentId && contentType === 'unmatched') record.revisionId ??= record.revision_id ?? null;

  /** @param {string[]} names */
  const read = (names) => names.map((name) => record[name]).find((value) => value != null);
  for (const names of PASSES) record[names[0]] = Boolean(read(names));
  for (const names of COUNTS) record[names[0]] = toCount(read(names));
  for (const names of TIMES) record[names[0]] = toMilliseconds(read(names));

  if (predatesPasses(record)) {
    setPasses(record, true);
    if (record.masteryStage !== 'mastered') record.masteryStage = 'consolidating';
  }
  record.schedulerSchemaVersion = Math.max(SCHEDULER_SCHEMA_VERSION, record.schedulerSchemaVersion);
  if (!record.masteryStage) stageFromOlderStatus(record, now);
  record.learningStage = learningStageOf(record);
  return /** @type {ProgressRecord} */ (record);
}

/** @param {Entity} record */
export function day0Passed(record) {
  return nextIncompletePass(record) === null;
}

/** @param {Entity} record */
export function nextIncompletePass(record) {
  // Field by field rather than through PASSES: a long history asks this of every record, many times.
  if (!(record?.day0Pass1Completed ?? record?.day0_pass1_completed)) return 1;
  if (!(record.day0Pass2Completed ?? record.day0_pass2_completed)) return 2;
  if (!(record.day0Pass3Completed ?? record.day0_pass3_completed)) return 3;
  return null;
}

/**
 * @param {number | null} pass
 * @returns {Direction}
 */
export function directionForPass(pass) {
  return pass === PASSES.length ? 'zh_to_en' : 'en_to_zh';
}

/**
 * @param {Entity} stored
 * @returns {MasteryStage}
 */
export function deriveMasteryStage(stored) {
  const record = normalizeProgress(stored, Date.now(), false);
  if (!record.firstStudied) return 'unseen';
  if (!day0Passed(record) || record.relearningStep > 0) return 'learning';
  return record.reviewStage >= MASTERED_STAGE && record.lastResult !== 'wrong' ? 'mastered' : 'consolidating';
}

/**
 * Brings the three stored stages in line with the rest of the record.
 * @param {ProgressRecord} record
 */
export function deriveStages(record) {
  const stage = (record.masteryStage = deriveMasteryStage(record));
  record.learningStage = learningStageOf(record);
  record.status = stage === 'mastered' ? 'mastered' : stage === 'consolidating' ? 'fuzzy' : 'unknown';
  return record;
}

/**
 * @param {ProgressRecord} record
 * @param {number} pass
 */
export function completePass(record, pass) {
  Object.assign(record, { [PASSES[pass - 1][0]]: true });
}

/**
 * Ends initial learning without asking the passes, as paper coaching does.
 * @param {Entity} stored
 * @param {number} [now]
 * @param {{ nextNaturalDay?: (time: number) => number }} [options]
 */
export function completeInitialLearning(stored, now = Date.now(), options = {}) {
  const record = normalizeProgress(stored, now);
  if (day0Passed(record)) return record;
  setPasses(record, true);
  record.firstStudied ||= now;
  record.reviewStage = record.reviewCorrectStreak = record.relearningStep = 0;
  record.nextDue = (options.nextNaturalDay ?? nextNaturalDay)(now);
  record.lastReviewed = record.updatedAt = now;
  return deriveStages(record);
}

/**
 * The record under the learner's own "mastered" mark. One that was never studied stays unseen.
 * @param {Entity} stored
 * @param {number} [now]
 * @returns {ProgressRecord}
 */
export function manualMasterProgress(stored, now = Date.now()) {
  const record = normalizeProgress(stored, now);
  const studied = Boolean(record.firstStudied);
  setPasses(record, studied);
  return deriveStages({
    ...record,
    reviewStage: studied ? Math.max(MASTERED_STAGE, record.reviewStage) : 0,
    firstStudied: record.firstStudied || null,
    relearningStep: 0,
    nextDue: null,
    nextReview: null,
    lastResult: null,
    weaknessScore: 0,
    lastWeakReason: null,
    lastWeakEventAt: null,
    weakEnteredAt: null,
    clientStateUpdatedAt: now,
    updatedAt: now,
  });
}

/** @param {Record<string, any>} record */
function isNormalized(record) {
  // The fields of PASSES, COUNTS and TIMES, named one by one: every record of a long history is asked
  // this whenever its stage is read, and a property named by a variable is many times slower to read.
  const contentType = entityTypeOf(record);
  return (
    record.schedulerSchemaVersion >= SCHEDULER_SCHEMA_VERSION &&
    Boolean(record.masteryStage) &&
    record.contentType === contentType &&
    record.contentId === (record[ID_FIELDS[contentType]] || null) &&
    typeof record.day0Pass1Completed === 'boolean' &&
    typeof record.day0Pass2Completed === 'boolean' &&
    typeof record.day0Pass3Completed === 'boolean' &&
    isCount(record.reviewStage) &&
    isCount(record.lapseCount) &&
    isCount(record.day0LapseCount) &&
    isCount(record.weaknessScore) &&
    isCount(record.reviewCorrectStreak) &&
    isCount(record.schedulerSchemaVersion) &&
    isCount(record.relearningStep) &&
    Number.isFinite(record.nextDue) &&
    Number.isFinite(record.lastReviewed) &&
    Number.isFinite(record.firstStudied) &&
    Number.isFinite(record.lastAttemptAt) &&
    Number.isFinite(record.actualReviewedAt) &&
    record.learningStage === learningStageOf(record)
  );
}

/** @param {unknown} value */
function isCount(value) {
  return value === toCount(value);
}

/** @param {unknown} value */
function toCount(value) {
  const number = Number(value);
  return Number.isFinite(number) ? Math.max(0, number) : 0;
}

/** @param {Record<string, any>} record */
function predatesPasses(record) {
  return (
    record.contentType === 'word' &&
    record.firstStudied > 0 &&
    record.firstStudied < PASSES_INTRODUCED_AT &&
    record.schedulerSchemaVersion < SCHEDULER_SCHEMA_VERSION &&
    !day0Passed(record)
  );
}

/**
 * @param {Record<string, any>} record
 * @param {number} now
 */
function stageFromOlderStatus(record, now) {
  if (!record.firstStudied) {
    record.masteryStage = 'unseen';
  } else if (String(record.status).toLowerCase() === 'mastered') {
    record.masteryStage = 'consolidating';
    record.nextDue ||= nextNaturalDay(now);
  } else {
    record.masteryStage = 'learning';
  }
}

/** @param {Record<string, any>} record */
function learningStageOf(record) {
  if (record.masteryStage === 'unseen') return 'new';
  return day0Passed(record) ? 'review' : 'day0';
}

/**
 * @param {Record<string, any>} record
 * @param {boolean} done
 */
function setPasses(record, done) {
  for (const [name] of PASSES) record[name] = done;
}
