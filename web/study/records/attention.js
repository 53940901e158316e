import { DAY_MS } from '../../lib/dates.js';

const RECOVERED_STREAK = 3;
const DAILY_DECAY = 0.95;
const MAX_DECAY_DAYS = 60;
const MIN_RECENCY = 0.25;
const ERROR_RATE_WEIGHT = 2;
const DUE_BOOST = 0.8;
const WRONG_BOOST = 0.8;
const STUBBORN_DAYS = 90;

/**
 * How much an item needs extra practice. From the engine's `WEAKNESS_THRESHOLD` up it is a weak item.
 * @param {typeof LumaquillLearningEngine} engine
 * @param {ProgressRecord} record
 * @param {string} day
 * @param {number} now
 */
export function attentionScore(engine, record, day, now) {
  if (record.reviewCorrectStreak >= RECOVERED_STREAK || engine.deriveMasteryStage(record) === 'mastered')
    return 0;
  const { weaknessScore = 0, wrongCount = 0, reviewCount = 0 } = record;
  const lastEvent = record.lastWeakEventAt || record.lastAttemptAt || record.lastReviewed;
  const ageDays = lastEvent ? Math.max(0, now - lastEvent) / DAY_MS : 0;

  const recency = Math.max(MIN_RECENCY, DAILY_DECAY ** Math.min(MAX_DECAY_DAYS, ageDays));
  const errorRate = Math.min(1, wrongCount / Math.max(1, reviewCount));
  const stubbornBoost = ageDays < STUBBORN_DAYS ? boostForErrors(wrongCount) : 0;
  const score =
    weaknessScore * recency +
    ERROR_RATE_WEIGHT * errorRate +
    (engine.isDue(record, day) ? DUE_BOOST : 0) +
    (record.lastResult === 'wrong' ? WRONG_BOOST : 0) +
    stubbornBoost;
  return stubbornBoost ? Math.max(engine.WEAKNESS_THRESHOLD, score) : score;
}

/** @param {number} wrongCount */
function boostForErrors(wrongCount) {
  if (wrongCount >= 3) return 2.5;
  return wrongCount === 2 ? 2 : 0;
}
