// How strongly one learner confuses a word with another.
import { DAY_MS, MINUTE_MS, toMilliseconds } from '../../lib/dates.js';

/**
 * @typedef {object} ConfusionRelation What is known of a pair for every learner.
 * @property {number} [baseWeight]
 * @property {string[]} [relationTypes]
 * @property {string} [relation_type]
 * @property {string} [direction]
 * @property {boolean | number} [distractorEligible]
 * @property {boolean} [equivalentVariant] another spelling of the same word
 *
 * @typedef {object} ConfusionStat How this learner has answered when the pair was shown together.
 * @property {string} direction
 * @property {number} cumulativeWrongCount
 * @property {number} recentWrongScore as it was at `updatedAt`
 * @property {number} consecutiveCorrectCount
 * @property {number} lastWrongAt
 * @property {number} lastCorrectAt
 * @property {number} cooldownUntil
 * @property {number} updatedAt
 */

const HALF_LIFE_MS = 30 * DAY_MS;
const COOLDOWN_MS = 15 * MINUTE_MS;
const RECOVERY_PER_CORRECT = 0.72;
const MIN_RECOVERY = 0.12;
const MAX_COUNTED_STREAK = 8;
const RECENT_WEIGHT = 1.35;
const CUMULATIVE_WEIGHT = 0.38;
const MAX_PERSONAL_WEIGHT = 12;

/**
 * @param {Partial<ConfusionStat> | null | undefined} stat
 * @param {number} now
 */
function recentScore(stat, now) {
  const since = toMilliseconds(stat?.updatedAt || stat?.lastWrongAt) || now;
  return (stat?.recentWrongScore ?? 0) * 0.5 ** (Math.max(0, now - since) / HALF_LIFE_MS);
}

/**
 * @param {ConfusionRelation | null | undefined} relation
 * @param {Partial<ConfusionStat> | null | undefined} anyStat one of the other direction is ignored
 * @param {Direction} direction
 * @param {number} [now]
 */
export function personalizedDistractorSignal(relation, anyStat, direction, now = Date.now()) {
  const stat = !anyStat?.direction || anyStat.direction === direction ? anyStat : null;
  const recentWrongScore = recentScore(stat, now);
  const cumulativeWrongCount = stat?.cumulativeWrongCount ?? 0;
  const streak = stat?.consecutiveCorrectCount ?? 0;
  const recovery = Math.max(MIN_RECOVERY, RECOVERY_PER_CORRECT ** Math.min(MAX_COUNTED_STREAK, streak));
  const confusion = RECENT_WEIGHT * recentWrongScore + CUMULATIVE_WEIGHT * Math.log1p(cumulativeWrongCount);
  return {
    relationTypes: relation?.relationTypes ?? (relation?.relation_type ? [relation.relation_type] : []),
    baseWeight: Math.max(0, relation?.baseWeight ?? 0),
    personalWeight: recovery * Math.min(MAX_PERSONAL_WEIGHT, confusion),
    recentWrongScore,
    cumulativeWrongCount,
    consecutiveCorrectCount: streak,
    inCooldown: toMilliseconds(stat?.cooldownUntil) > now,
    excluded: !(relation?.distractorEligible ?? true) || Boolean(relation?.equivalentVariant),
  };
}

/**
 * A distractor's stat after a question in which it was shown. The services replay the same rule.
 * @param {ConfusionStat | undefined} before
 * @param {{ direction: Direction, correct: boolean, chosen: boolean, now: number }} answer
 * @returns {ConfusionStat}
 */
export function confusionStatAfter(before, { direction, correct, chosen, now }) {
  const confused = chosen && !correct;
  return {
    direction,
    recentWrongScore: recentScore(before, now) + Number(confused),
    cumulativeWrongCount: (before?.cumulativeWrongCount ?? 0) + Number(confused),
    consecutiveCorrectCount: confused ? 0 : (before?.consecutiveCorrectCount ?? 0) + Number(correct),
    lastWrongAt: confused ? now : (before?.lastWrongAt ?? 0),
    lastCorrectAt: correct ? now : (before?.lastCorrectAt ?? 0),
    cooldownUntil: now + COOLDOWN_MS,
    updatedAt: now,
  };
}
