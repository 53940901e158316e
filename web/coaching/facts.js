/** @typedef {ReturnType<typeof createFacts>} Facts */

/**
 * What is known of one student's words in one book.
 * @param {CoachingFacts} initial
 */
export function createFacts(initial) {
  const rows = new Map(initial.progress.map((row) => [row.word_id, row]));
  const mastered = new Set(initial.masteredIds);

  return {
    /** @param {string} wordId */
    rowOf: (wordId) => rows.get(wordId),
    /** @param {string} wordId */
    isMastered: (wordId) => mastered.has(wordId),
    /** @param {string} wordId */
    isStudied: (wordId) => Boolean(rows.get(wordId)?.first_studied_at),

    /** @param {CoachingRecordFacts} newer replaces all that was known of its items */
    merge(newer) {
      for (const { wordId } of newer.items) {
        rows.delete(wordId);
        mastered.delete(wordId);
      }
      for (const row of newer.progress) rows.set(row.word_id, row);
      for (const wordId of newer.masteredIds) mastered.add(wordId);
    },
  };
}
