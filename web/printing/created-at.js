import { HOUR_MS } from '../lib/dates.js';

const DATE = String.raw`(\d{4}-\d{2}-\d{2})`;
const TIME = String.raw`((?:[01]\d|2[0-3]):[0-5]\d:[0-5]\d)(?:\.(\d{1,9}))?`;
const ZONE = String.raw`(?:Z|([+-](?:[01]\d|2[0-3])):?([0-5]\d))`;
const TIMESTAMP = new RegExp(`^${DATE}[T ]${TIME}${ZONE}$`);

const BEIJING_OFFSET_MS = 8 * HOUR_MS;

/**
 * The UTC ISO form of a full timestamp with a zone, or null.
 * @param {unknown} value
 */
export function normalizeCreatedAt(value) {
  const match = TIMESTAMP.exec(String(value ?? '').trim());
  if (!match) return null;
  const [, date, time, fraction = '', zoneHours = '+00', zoneMinutes = '00'] = match;
  // `Date` would roll 30 February over into March.
  if (new Date(`${date}T00:00:00Z`).toJSON()?.slice(0, date.length) !== date) return null;
  const milliseconds = fraction.padEnd(3, '0').slice(0, 3);
  return new Date(`${date}T${time}.${milliseconds}${zoneHours}:${zoneMinutes}`).toISOString();
}

/**
 * Papers carry Beijing time wherever they are made, so that a sheet and its answer page always agree.
 * @param {unknown} value
 * @returns {string} empty for an invalid time
 */
export function formatCreatedAt(value) {
  const normalized = normalizeCreatedAt(value);
  if (!normalized) return '';
  const [date, time] = new Date(Date.parse(normalized) + BEIJING_OFFSET_MS).toISOString().split(/[T.]/);
  return `${date} ${time}（北京时间）`;
}
