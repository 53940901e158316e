/** @typedef {Date | number | string} Moment */

export const SECOND_MS = 1000;
export const MINUTE_MS = 60 * SECOND_MS;
export const HOUR_MS = 60 * MINUTE_MS;
export const DAY_MS = 24 * HOUR_MS;

export const STUDY_DAY_START_HOUR = 4;

/** @param {number} value */
export function twoDigits(value) {
  return String(value).padStart(2, '0');
}

/**
 * `YYYY-MM-DD` in local time.
 * @param {Moment} [moment]
 */
export function localDateKey(moment = Date.now()) {
  const date = new Date(moment);
  return `${date.getFullYear()}-${twoDigits(date.getMonth() + 1)}-${twoDigits(date.getDate())}`;
}

/**
 * Counts from noon, so that a daylight-saving change cannot move the result to another day.
 * @param {string} dateKey
 * @param {number} days
 */
export function addDateKey(dateKey, days) {
  const date = new Date(`${dateKey}T12:00:00`);
  date.setDate(date.getDate() + days);
  return localDateKey(date);
}

/**
 * The study day starts at 04:00, so a late night still counts as the day before.
 * @param {Moment} [moment]
 */
export function currentStudyDay(moment = Date.now()) {
  const date = new Date(moment);
  return addDateKey(localDateKey(date), date.getHours() < STUDY_DAY_START_HOUR ? -1 : 0);
}

/**
 * When a study day begins, in milliseconds.
 * @param {string} studyDay
 */
export function studyDayStart(studyDay) {
  return new Date(`${studyDay}T${twoDigits(STUDY_DAY_START_HOUR)}:00:00`).getTime();
}

/**
 * Milliseconds from a number or an ISO text; 0 for anything else.
 * @param {unknown} value
 */
export function toMilliseconds(value) {
  if (typeof value === 'string') return Number(value) || Date.parse(value) || 0;
  return Number(value) || 0;
}

/**
 * "3/7 09:05", or "-".
 * @param {Moment | null | undefined} value
 */
export function formatTime(value) {
  const date = validDate(value);
  if (!date) return '-';
  const clock = `${twoDigits(date.getHours())}:${twoDigits(date.getMinutes())}`;
  return `${date.getMonth() + 1}/${date.getDate()} ${clock}`;
}

/**
 * "2026/03/07", or "-".
 * @param {Moment | null | undefined} value
 */
export function vocabularyDateLabel(value) {
  const date = validDate(value);
  return date ? localDateKey(date).replaceAll('-', '/') : '-';
}

/** @param {Moment | null | undefined} value */
function validDate(value) {
  const date = new Date(value || NaN);
  return Number.isNaN(date.getTime()) ? null : date;
}

/**
 * The Monday of the week that the current study day lies in.
 * @param {string} [day]
 */
export function currentWeekStart(day = currentStudyDay()) {
  const daysSinceMonday = (new Date(`${day}T12:00:00`).getDay() + 6) % 7;
  return addDateKey(day, -daysSinceMonday);
}

/**
 * A cheap test of whether a time lies in a study day, for scans over thousands of records.
 * @param {string} studyDay
 * @returns {(time: number | null | undefined) => boolean}
 */
export function withinStudyDay(studyDay) {
  const [start, end] = [studyDayStart(studyDay), studyDayStart(addDateKey(studyDay, 1))];
  return (time) => time != null && time >= start && time < end;
}
