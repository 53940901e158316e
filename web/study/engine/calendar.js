import {
  addDateKey,
  currentStudyDay,
  DAY_MS,
  studyDayStart as startOfDay,
  toMilliseconds,
} from '../../lib/dates.js';

export { localDateKey } from '../../lib/dates.js';

/** @import { Moment } from '../../lib/dates.js' */

const DAY_KEY = /^\d{4}-\d\d-\d\d$/;

/** @param {Moment} [time] an invalid one means now */
export function getCurrentStudyDay(time) {
  return currentStudyDay(toMilliseconds(time) || Date.now());
}

/** @param {Moment} [dayOrTime] */
export function studyDayOf(dayOrTime) {
  return typeof dayOrTime === 'string' && DAY_KEY.test(dayOrTime) ? dayOrTime : getCurrentStudyDay(dayOrTime);
}

/** @param {Moment} dayOrTime */
export function studyDayStart(dayOrTime) {
  return startOfDay(studyDayOf(dayOrTime));
}

/**
 * @param {Moment} dayOrTime
 * @param {number} days
 */
export function addStudyDays(dayOrTime, days) {
  return addDateKey(studyDayOf(dayOrTime), days);
}

/**
 * Local midnight, `days` after the date of `time`.
 * @param {number} time
 * @param {number} days
 */
export function addLocalDays(time, days) {
  const date = new Date(time);
  return new Date(date.getFullYear(), date.getMonth(), date.getDate() + days).getTime();
}

/**
 * @param {number} time
 * @param {number} days of 24 hours each
 */
export function addIntervalDays(time, days) {
  return time + days * DAY_MS;
}

/**
 * When the next study day begins.
 * @param {number} time
 */
export function nextNaturalDay(time) {
  return startOfDay(addStudyDays(time, 1));
}
