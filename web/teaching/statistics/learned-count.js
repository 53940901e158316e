// How many items the learner has learnt, for the statistics page.

/**
 * Records with a first study, one for each word where they name one. A long history has tens of thousands,
 * so it is one walk that makes nothing for a record under its own word's key, which nearly all are.
 * @param {Record<string, ProgressRecord>} progress
 */
export function learnedCount(progress) {
  /** @param {ProgressRecord | undefined} record */
  const isLearned = (record) =>
    Boolean(record?.firstStudied && !record.mergedToWordId && !record.mergedToPhraseId);
  let count = 0;
  /** @type {Set<string>} words of records kept under another key */
  const strays = new Set();
  for (const key of Object.keys(progress)) {
    const record = progress[key];
    if (!isLearned(record)) continue;
    const id = record.wordId;
    if (!id || (key.length === id.length + 3 && key.startsWith('id:') && key.endsWith(id))) count += 1;
    else strays.add(id);
  }
  for (const id of strays) {
    const own = progress[`id:${id}`];
    if (!isLearned(own) || own.wordId !== id) count += 1;
  }
  return count;
}

/**
 * The count, kept from one opening of the page to the next. A word is learnt by the answer that makes its
 * record, and a record is dropped or merged away, so a change to the count is nearly always a change to the
 * number of records: while that stays, the kept count is shown at once, and is counted again once the
 * learner pauses, in case a record changed in place.
 * @param {() => { ownerId: string, progress: Record<string, ProgressRecord> }} records
 */
export function createLearnedCounter(records) {
  /** @type {{ ownerId: string, progress: object, size: number, value: number } | null} */
  let kept = null;

  function countNow() {
    const { ownerId, progress } = records();
    kept = { ownerId, progress, size: Object.keys(progress).length, value: learnedCount(progress) };
    return kept.value;
  }

  return {
    /** @returns {{ value: number, kept: boolean }} */
    current() {
      const { ownerId, progress } = records();
      const isSame =
        kept?.ownerId === ownerId && kept.progress === progress && kept.size === Object.keys(progress).length;
      return kept && isSame ? { value: kept.value, kept: true } : { value: countNow(), kept: false };
    },
    /** Counts again, and says whether the kept count was out of date. */
    recount() {
      const before = kept?.value;
      return countNow() !== before;
    },
  };
}
