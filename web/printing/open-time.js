// When a scheduled paper's answers open, as the value of a local date-time field.
import { HOUR_MS, localDateKey, twoDigits } from '../lib/dates.js';

/** @param {import('../lib/dates.js').Moment} moment */
export function localDateTimeValue(moment) {
  const date = new Date(moment);
  return `${localDateKey(date)}T${twoDigits(date.getHours())}:${twoDigits(date.getMinutes())}`;
}

export function defaultOpenTime() {
  return localDateTimeValue(Date.now() + HOUR_MS);
}

/**
 * The UTC ISO form of a time that is still to come, or null.
 * @param {string} value
 */
export function futureTime(value) {
  const time = Date.parse(value);
  return time > Date.now() ? new Date(time).toISOString() : null;
}
