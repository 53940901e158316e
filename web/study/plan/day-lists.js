// The day record's lists of new and reviewed items, as the progress store tells them.
import { addDateKey, studyDayStart, withinStudyDay } from '../../lib/dates.js';

/** @import { ProgressEntry } from '../records/progress-store.js' */

/**
 * The test for a record that was reviewed on a day, rather than merely finishing yesterday's passes.
 * @param {typeof LumaquillLearningEngine} engine
 * @param {string} day
 * @returns {(record: ProgressRecord) => boolean}
 */
export function reviewedOn(engine, day) {
  const onDay = withinStudyDay(day);
  const dayEnd = studyDayStart(addDateKey(day, 1));
  return (record) => {
    const latest = Math.max(
      record.lastAttemptAt || 0,
      record.actualReviewedAt || 0,
      record.lastReviewed || 0,
    );
    if (!onDay(latest) || !record.firstStudied || onDay(record.firstStudied)) return false;
    if (record.actualReviewedAt || record.reviewStage || record.relearningStep) return true;
    return engine.day0Passed(record) && (record.nextDue ?? 0) < dayEnd;
  };
}

/**
 * A day lists words and phrases by bare id, and own entries, among the words, by identity.
 * @param {readonly Pick<ProgressEntry, 'contentType' | 'id' | 'identity'>[]} entries
 */
export function dayLists(entries) {
  return {
    words: entries
      .filter(({ contentType }) => contentType !== 'phrase')
      .map(({ contentType, id, identity }) => (contentType === 'word' ? id : identity)),
    phrases: entries.filter(({ contentType }) => contentType === 'phrase').map(({ id }) => id),
  };
}

/**
 * The other way round.
 * @param {readonly string[] | undefined} ids
 * @param {'word' | 'phrase'} bareType
 */
export function identitiesOf(ids = [], bareType) {
  return ids.map((id) => (id.includes(':') ? id : `${bareType}:${id}`));
}
