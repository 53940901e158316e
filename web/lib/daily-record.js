import { isRecord, unique } from './values.js';

const COUNTERS = /** @type {const} */ ([
  'newLearned',
  'newPhrases',
  'reviewActions',
  'phraseReviewActions',
  'totalActions',
  'correctAnswers',
  'wrongAnswers',
  'phraseTotalActions',
  'phraseCorrectAnswers',
  'phraseWrongAnswers',
  'studySeconds',
  'phraseStudySeconds',
]);

const ID_LISTS = /** @type {const} */ (['reviewWordIds', 'newWordIds', 'reviewPhraseIds', 'newPhraseIds']);

/**
 * A whole day record from whatever was stored: nothing, part of one, or the bare count of the oldest stores.
 * @param {unknown} [stored]
 * @returns {DailyRecord}
 */
export function normalizeDailyRecord(stored) {
  /** @type {Record<string, any>} */
  const day = isRecord(stored) ? { ...stored } : { totalActions: stored };
  for (const name of [...COUNTERS, 'updatedAt']) day[name] = Number(day[name]) || 0;
  for (const name of ID_LISTS) day[name] = Array.isArray(day[name]) ? unique(day[name].map(String)) : [];
  return /** @type {DailyRecord} */ (day);
}
