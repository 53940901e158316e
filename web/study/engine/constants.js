export { STUDY_DAY_START_HOUR } from '../../lib/dates.js';

/** Days until the next review, by the review stage reached. */
export const BASE_INTERVALS_DAYS = Object.freeze([1, 3, 7, 14, 30, 60, 120]);
export const MASTERED_MIN_NEXT_INTERVAL_DAYS = 30;
export const WEAKNESS_THRESHOLD = 3;
export const SCHEDULER_SCHEMA_VERSION = 6;

// How many other items come between two questions about the same one, at least and at most.
export const DAY0_PASS1_GAP = Object.freeze([6, 8]);
export const DAY0_PASS2_GAP = Object.freeze([8, 12]);
export const WRONG_RETRY_GAP = Object.freeze([3, 5]);
export const RELEARN_CONFIRM_GAP = Object.freeze([6, 10]);
