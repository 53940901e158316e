// What an answer adds to the day's record, and how to take exactly that back.

/** @typedef {ReturnType<typeof LumaquillLearningEngine.applyAnswer>['dailyDelta']} DailyDelta */

const FIELDS = /** @type {const} */ ({
  word: {
    newIds: 'newWordIds',
    newCount: 'newLearned',
    reviewIds: 'reviewWordIds',
    reviewCount: 'reviewActions',
    total: 'totalActions',
    correct: 'correctAnswers',
    wrong: 'wrongAnswers',
  },
  phrase: {
    newIds: 'newPhraseIds',
    newCount: 'newPhrases',
    reviewIds: 'reviewPhraseIds',
    reviewCount: 'phraseReviewActions',
    total: 'phraseTotalActions',
    correct: 'phraseCorrectAnswers',
    wrong: 'phraseWrongAnswers',
  },
});

/**
 * An item is counted as new, and as reviewed, once a day.
 * @param {DailyRecord} daily
 * @param {string} id
 * @param {DailyDelta} delta
 */
export function countAnswer(daily, id, delta) {
  const fields = FIELDS[delta.contentType === 'phrase' ? 'phrase' : 'word'];
  const listed = delta.contentType === 'unmatched' ? `unmatched:${id}` : id;
  if (delta.newItems && !daily[fields.newIds].includes(listed)) {
    daily[fields.newIds] = [...daily[fields.newIds], listed];
    daily[fields.newCount] += 1;
  }
  if (delta.reviewedItemId && !daily[fields.reviewIds].includes(listed)) {
    daily[fields.reviewIds] = [...daily[fields.reviewIds], listed];
    daily[fields.reviewCount] += 1;
  }
  daily[fields.total] += delta.totalActions;
  daily[fields.correct] += delta.correctAnswers;
  daily[fields.wrong] += delta.wrongAnswers;
}

/**
 * Undoes the step from `before` to `after`, and keeps what the timer or a download has added since.
 * @param {DailyRecord} daily
 * @param {DailyRecord} before
 * @param {DailyRecord} after
 */
export function uncountAnswer(daily, before, after) {
  for (const { newIds, reviewIds, ...counters } of Object.values(FIELDS)) {
    for (const name of Object.values(counters)) daily[name] -= after[name] - before[name];
    for (const name of [newIds, reviewIds])
      daily[name] = [...before[name], ...daily[name].filter((id) => !after[name].includes(id))];
  }
  if (daily.updatedAt === after.updatedAt) daily.updatedAt = before.updatedAt;
}
