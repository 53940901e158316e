// A study day's counters, from the server's row or from the local record.

/** @typedef {Record<string, any>} DayRow */

/** Each counter's column on the server. */
const COLUMNS = {
  newLearned: 'new_words',
  reviewActions: 'reviewed_words',
  correctAnswers: 'correct_answers',
  wrongAnswers: 'wrong_answers',
  studySeconds: 'study_seconds',
  totalActions: 'total_actions',
  newPhrases: 'new_phrases',
  phraseReviewActions: 'reviewed_phrases',
  phraseCorrectAnswers: 'phrase_correct_answers',
  phraseWrongAnswers: 'phrase_wrong_answers',
  phraseStudySeconds: 'phrase_study_seconds',
  phraseTotalActions: 'phrase_total_actions',
  targetNew: 'target_new',
};

/** @typedef {Record<keyof typeof COLUMNS, number>} Counters */

/**
 * The sum over any number of days. What is missing or negative counts as 0.
 * @param {...(DayRow | null | undefined)} rows
 * @returns {Counters}
 */
export function dayCounters(...rows) {
  /** @type {(name: string, column: string) => number} */
  const total = (name, column) =>
    rows.reduce(
      (/** @type {number} */ sum, row) => sum + Math.max(0, Number(row?.[column] ?? row?.[name]) || 0),
      0,
    );
  const totals = Object.entries(COLUMNS).map(([name, column]) => [name, total(name, column)]);
  return /** @type {Counters} */ (Object.fromEntries(totals));
}

/**
 * Words and phrases together.
 * @param {...(DayRow | null | undefined)} rows
 */
export function dailyValue(...rows) {
  const counters = dayCounters(...rows);
  return {
    new: counters.newLearned + counters.newPhrases,
    reviews: counters.reviewActions + counters.phraseReviewActions,
    actions: counters.totalActions + counters.phraseTotalActions,
    seconds: counters.studySeconds + counters.phraseStudySeconds,
  };
}

/** @param {DayRow | null | undefined} row */
export function isActiveDay(row) {
  return Object.values(dailyValue(row)).some((value) => value > 0);
}

/**
 * @param {DayRow} row
 * @returns {string}
 */
export function dateOf(row) {
  return row.study_date ?? row.day ?? '';
}

/** @param {readonly DayRow[]} rows */
export function rowsByDate(rows) {
  return new Map(rows.map((row) => [dateOf(row), row]));
}

/**
 * The latest day with any study, or the empty string.
 * @param {readonly DayRow[]} rows
 */
export function lastActiveDay(rows) {
  return rows.reduce((latest, row) => (dateOf(row) > latest && isActiveDay(row) ? dateOf(row) : latest), '');
}
