// Which items were learnt or reviewed on a past study day, from this device and from the server.
import { isOffline } from '../../lib/connectivity.js';
import { addDateKey, studyDayStart, toMilliseconds, withinStudyDay } from '../../lib/dates.js';
import { warn } from '../../lib/errors.js';
import { keyOf, studyItemCacheKey, wordKeyOf } from '../../lib/items.js';
import { progressKeyOf } from '../../lib/progress-keys.js';
import { identitiesOf } from '../plan/day-lists.js';

/** @typedef {'new' | 'review'} HistorySource */
/** @typedef {{ identity: string, time: number }} Sighting */
/** @typedef {Record<HistorySource, Sighting[]>} Sightings */
/** @typedef {{ words: string[], items: StudyItem[], unresolvedCount: number, incomplete: boolean }} DayHistory */

const REVIEW_MODES = ['review', 'weak'];

/**
 * @param {App} app
 * @param {string} day
 * @param {HistorySource} source
 * @param {AbortSignal} [signal]
 * @returns {Promise<DayHistory>}
 */
export async function readDayHistory(app, day, source, signal) {
  const sameAccount = app.fence();
  const assertWanted = () => {
    if (signal?.aborted || !sameAccount()) throw new DOMException('The read was aborted', 'AbortError');
  };

  /** @type {unknown} */
  let failure = null;
  const remote = await remoteSightings(app, day, signal).catch((error) => void (failure = error));
  assertWanted();
  const local = localSightings(app, day);
  /** @param {HistorySource} kind */
  const identities = (kind) => inOrder(app.state.progress, [...local[kind], ...(remote?.[kind] ?? [])]);
  const learnt = identities('new');
  const found =
    source === 'new' ? [...learnt] : [...identities('review')].filter((identity) => !learnt.has(identity));
  if (!found.length && failure) throw failure;

  const entries = found.map((identity) => entryOf(app.state.progress, identity));
  await app.studyItems.hydrateProgressStudyItems(entries).catch(warn('History items unavailable'));
  assertWanted();
  const resolved = entries.flatMap((entry) => itemOf(app, entry) ?? []);
  const items = [...new Map(resolved.map((item) => [wordKeyOf(item), item])).values()];
  return {
    words: items.map(({ word }) => word),
    items,
    unresolvedCount: entries.length - resolved.length,
    incomplete: Boolean(failure),
  };
}

/**
 * @param {App} app
 * @param {string} day
 * @returns {Sightings}
 */
function localSightings({ state, progress }, day) {
  const onDay = withinStudyDay(day);
  const daily = state.activity[day];
  /** @param {'firstStudied' | 'actualReviewedAt'} field */
  const recorded = (field) =>
    progress
      .entries((record) => onDay(record[field]))
      .map(({ identity, record }) => ({ identity, time: record[field] ?? 0 }));
  /** @type {(words?: string[], phrases?: string[]) => Sighting[]} */
  const listed = (words, phrases) =>
    [...identitiesOf(words, 'word'), ...identitiesOf(phrases, 'phrase')].map((identity) => ({
      identity,
      time: Infinity,
    }));

  const reviews = state.pendingSync.learningEvents.filter(({ mode }) => REVIEW_MODES.includes(mode));
  return {
    new: [...recorded('firstStudied'), ...listed(daily?.newWordIds, daily?.newPhraseIds)],
    review: [
      ...recorded('actualReviewedAt'),
      ...listed(daily?.reviewWordIds, daily?.reviewPhraseIds),
      ...sightingsOf(reviews, 'created_at').filter(({ time }) => onDay(time)),
    ],
  };
}

/**
 * @param {App} app
 * @param {string} day
 * @param {AbortSignal} [signal]
 * @returns {Promise<Sightings>}
 */
async function remoteSightings({ cloud }, day, signal) {
  if (isOffline()) throw new Error('当前离线，无法读取完整历史');
  const [start, end] = [day, addDateKey(day, 1)].map((key) => new Date(studyDayStart(key)).toISOString());
  const { firstStudied, events } = await cloud.getLearningHistoryByPeriod(start, end, { signal });
  return {
    new: sightingsOf(Object.values(firstStudied).flat(), 'first_studied_at'),
    review: sightingsOf(Object.values(events).flat(), 'created_at'),
  };
}

/**
 * @param {Record<string, any>[]} rows progress rows or events
 * @param {string} timeColumn
 */
function sightingsOf(rows, timeColumn) {
  return rows.map((row) => ({
    identity: mergedIdentity(row.merged_to_word_id, row.merged_to_phrase_id) ?? studyItemCacheKey(row),
    time: toMilliseconds(row[timeColumn]),
  }));
}

/**
 * Each item once, earliest first. An own entry that was matched to an official item counts as that item.
 * @param {AppState['progress']} progress
 * @param {Sighting[]} sightings
 */
function inOrder(progress, sightings) {
  const sorted = sightings.sort((a, b) => a.time - b.time || 0);
  return new Set(
    sorted.map(({ identity }) => {
      const { record } = entryOf(progress, identity);
      return mergedIdentity(record.mergedToWordId, record.mergedToPhraseId) ?? identity;
    }),
  );
}

/**
 * @param {string | undefined} wordId
 * @param {string | undefined} phraseId
 */
function mergedIdentity(wordId, phraseId) {
  if (wordId) return `word:${wordId}`;
  return phraseId ? `phrase:${phraseId}` : null;
}

/**
 * @param {AppState['progress']} progress
 * @param {string} identity
 * @returns {import('../records/progress-store.js').ProgressEntry}
 */
function entryOf(progress, identity) {
  const [contentType, id] = /** @type {[ContentType, string]} */ (identity.split(/:(.*)/));
  const key = progressKeyOf(contentType, id);
  const record = progress[key] ?? LumaquillLearningEngine.normalizeProgress({ contentType, contentId: id });
  return { key, identity, contentType, id, record };
}

/**
 * A mark keeps the item's text, which serves when its content cannot be had.
 * @param {App} app
 * @param {import('../records/progress-store.js').ProgressEntry} entry
 * @returns {StudyItem | null}
 */
function itemOf({ studyItems, marks }, entry) {
  const { contentType, id, record } = entry;
  const item = studyItems.currentStudyContentByIdentity(contentType, id, record);
  const mark = marks.markFor(entry);
  if (item || !mark?.displayText) return item;
  const text = { word: mark.displayText, normalizedLemma: keyOf(mark.displayText), meaning: mark.meaningZh };
  return { id, contentId: id, contentType, entityType: contentType, ...text };
}
