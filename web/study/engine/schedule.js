// What an answer does to an item's schedule. Each rule changes the record and says what to ask again.
import { addIntervalDays } from './calendar.js';
import {
  BASE_INTERVALS_DAYS,
  DAY0_PASS1_GAP,
  DAY0_PASS2_GAP,
  RELEARN_CONFIRM_GAP,
  WRONG_RETRY_GAP,
} from './constants.js';
import { completePass, nextIncompletePass } from './progress.js';
import { directionForRelearning } from './session.js';

/**
 * @typedef {{ correct: boolean, now: number, tomorrow: number }} Answer
 * @typedef {{ plan: import('./session.js').Plan, gap: readonly number[] } | null} FollowUp
 * @typedef {(record: ProgressRecord, item: QueueItem, answer: Answer) => FollowUp} Rule
 */

const LAST_STAGE = BASE_INTERVALS_DAYS.length - 1;
/** From this many correct reviews in a row, a review skips a stage. */
const FAMILIAR_REVIEW_CORRECT_STREAK = 3;
/** The stage after a lapse, by the stage before it. */
const REVIEW_STAGE_DOWNGRADES = [0, 0, 0, 1, 2, 3, 4];
/** The first interval of an item that was hard to learn. */
const SHAKY_FIRST_INTERVAL_DAYS = 2;

/** @type {Rule} */
export function schedule(record, item, answer) {
  if (item.mode === 'new' || item.mode === 'quick') return initialPass(record, item, answer);
  if (item.relearnStep) return relearning(record, item, answer);
  return answer.correct ? review(record, item, answer) : lapse(record, item, answer);
}

/** @type {Rule} */
function initialPass(record, { mode, quickOnly, attempt, ...item }, { correct, now, tomorrow }) {
  const passNumber = item.passNumber ?? nextIncompletePass(record) ?? 1;
  record.lastReviewed = now;
  if (!correct) {
    record.day0LapseCount += 1;
    return { plan: { mode, passNumber, quickOnly, attempt: attempt + 1 }, gap: WRONG_RETRY_GAP };
  }

  completePass(record, passNumber);
  const nextPass = nextIncompletePass(record);
  if (!nextPass) {
    record.reviewStage = record.reviewCorrectStreak = record.relearningStep = 0;
    record.nextDue = tomorrow;
  }
  if (!nextPass || quickOnly) return null;
  return {
    plan: { mode: 'new', passNumber: nextPass },
    gap: passNumber === 1 ? DAY0_PASS1_GAP : DAY0_PASS2_GAP,
  };
}

/** @type {Rule} */
function relearning(record, { mode, relearnStep, attempt }, { correct, now, tomorrow }) {
  if (!correct) return relearn(record, { mode, relearnStep, attempt: attempt + 1 }, WRONG_RETRY_GAP);
  if (relearnStep === 1) return relearn(record, { mode, relearnStep: 2 }, RELEARN_CONFIRM_GAP);
  record.relearningStep = record.reviewCorrectStreak = 0;
  record.lastReviewed = record.actualReviewedAt = now;
  record.nextDue = tomorrow;
  return null;
}

/** @type {Rule} */
function review(record, { mode }, { now }) {
  if (mode === 'review') record.reviewCorrectStreak += 1;
  const shaky = record.reviewStage === 0 && record.day0LapseCount > 0;
  const stagesUp = record.reviewCorrectStreak >= FAMILIAR_REVIEW_CORRECT_STREAK ? 2 : 1;
  record.reviewStage = Math.min(LAST_STAGE, record.reviewStage + stagesUp);
  record.relearningStep = 0;
  record.lastReviewed = record.actualReviewedAt = now;
  record.nextDue = addIntervalDays(
    now,
    shaky ? SHAKY_FIRST_INTERVAL_DAYS : BASE_INTERVALS_DAYS[record.reviewStage],
  );
  return null;
}

/** @type {Rule} The due time stays, so an unfinished relearning is still due. */
function lapse(record, { mode }, { now }) {
  record.lapseCount += 1;
  record.reviewStage = REVIEW_STAGE_DOWNGRADES[Math.min(LAST_STAGE, record.reviewStage)];
  if (mode === 'review') {
    record.reviewCorrectStreak = 0;
    record.nextDue ||= now;
  }
  return relearn(record, { mode, relearnStep: 1 }, WRONG_RETRY_GAP);
}

/**
 * @param {ProgressRecord} record
 * @param {import('./session.js').Plan} plan
 * @param {readonly number[]} gap
 * @returns {FollowUp}
 */
function relearn(record, plan, gap) {
  record.relearningStep = plan.relearnStep ?? 1;
  return { plan: { ...plan, direction: directionForRelearning(record.relearningStep) }, gap };
}
