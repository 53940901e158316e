import { DAY_MS } from '../../lib/dates.js';
import { WEAKNESS_THRESHOLD } from './constants.js';

const WRONG_POINTS = 2;
const REPEATED_WRONG_POINTS = 1;
const FORGOTTEN_POINTS = 2;

/**
 * The weakness fields after an answer.
 * @param {ProgressRecord} before the record as it was before this answer
 * @param {QueueItem} item
 * @param {{ correct: boolean, now: number, dateKey: (time: number) => string }} answer
 * @returns {Partial<ProgressRecord>}
 */
export function weaknessAfter(before, item, { correct, now, dateKey }) {
  // Getting right what was shown a moment ago proves nothing.
  const corrective = Boolean(item.relearnStep) || item.mode === 'new' || item.mode === 'quick';
  if (correct && corrective) return {};

  const { points, reason } = correct ? recovery(before, now, dateKey) : setback(before, now);
  const weaknessScore = Math.max(0, before.weaknessScore + points);
  const entered = before.weaknessScore < WEAKNESS_THRESHOLD && weaknessScore >= WEAKNESS_THRESHOLD;
  return {
    weaknessScore,
    lastWeakReason: reason,
    lastWeakEventAt: now,
    ...(entered && { weakEnteredAt: now }),
  };
}

/**
 * Remembering across days counts double.
 * @param {ProgressRecord} before
 * @param {number} now
 * @param {(time: number) => string} dateKey
 */
function recovery({ lastReviewed }, now, dateKey) {
  const acrossDays = lastReviewed && dateKey(lastReviewed) !== dateKey(now);
  return { points: acrossDays ? -2 : -1, reason: '客观题答对' };
}

/**
 * @param {ProgressRecord} before
 * @param {number} now
 */
function setback({ lastResult, lastAttemptAt, lastReviewed, masteryStage }, now) {
  const repeatedWrong = lastResult === 'wrong' && now - (lastAttemptAt || lastReviewed) < DAY_MS;
  const wasStable = masteryStage === 'mastered' || masteryStage === 'consolidating';
  return {
    points: WRONG_POINTS + (repeatedWrong ? REPEATED_WRONG_POINTS : 0) + (wasStable ? FORGOTTEN_POINTS : 0),
    reason: wasStable ? '巩固后遗忘' : repeatedWrong ? '短期重复答错' : '客观题答错',
  };
}
