import { toMilliseconds } from './dates.js';

/** @typedef {'word' | 'phrase' | 'unmatched'} ContentType */

/** @type {Record<ContentType, string>} */
const KEY_PREFIXES = { word: 'id:', phrase: 'phrase:', unmatched: 'unmatched:' };

/** What last changed a record, under the page's names and the server's. */
const CLOCK_FIELDS = [
  ['clientStateUpdatedAt', 'client_state_updated_at'],
  ['updatedAt', 'updated_at'],
  ['lastAttemptAt', 'last_attempt_at'],
  ['actualReviewedAt', 'actual_reviewed_at'],
  ['lastReviewed', 'last_reviewed_at'],
];

/**
 * Where `state.progress` keeps the record of an item that has an id.
 * @param {ContentType} contentType
 * @param {string} id
 */
export function progressKeyOf(contentType, id) {
  return KEY_PREFIXES[contentType] + id;
}

/**
 * The item that a stored record is about; null when it has no id or was merged into another.
 * @param {string} key
 * @param {Partial<ProgressRecord>} record
 * @returns {{ contentType: ContentType, id: string, identity: string } | null}
 */
export function progressIdentity(key, record) {
  if (record.mergedAt) return null;
  const contentType = record.contentType ?? contentTypeOfKey(key);
  const prefix = KEY_PREFIXES[contentType];
  const ownId =
    contentType === 'word' ? record.wordId : contentType === 'phrase' ? record.phraseId : record.userEntryId;
  const id = record.contentId || ownId || (key.startsWith(prefix) ? key.slice(prefix.length) : '');
  return id ? { contentType, id, identity: `${contentType}:${id}` } : null;
}

/**
 * When a record last changed. Of two copies, the one with the later clock holds.
 * @param {Record<string, any> | null | undefined} record
 */
export function progressClock(record) {
  return Math.max(...CLOCK_FIELDS.map(([own, server]) => toMilliseconds(record?.[own] ?? record?.[server])));
}

/**
 * @param {string} key
 * @returns {ContentType}
 */
function contentTypeOfKey(key) {
  if (key.startsWith(KEY_PREFIXES.unmatched)) return 'unmatched';
  return key.startsWith(KEY_PREFIXES.phrase) ? 'phrase' : 'word';
}
