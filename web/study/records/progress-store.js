import { addDateKey, studyDayStart } from '../../lib/dates.js';
import { contentTypeOf, keylessProgressKey, progressStateKey, wordIdOf, wordKeyOf } from '../../lib/items.js';
import { progressIdentity, progressKeyOf } from '../../lib/progress-keys.js';
import { attentionScore } from './attention.js';

/** @import { ItemLike } from '../../lib/items.js' */

/**
 * @typedef {object} ProgressEntry One item's record, with where it is stored.
 * @property {string} key
 * @property {string} identity
 * @property {ContentType} contentType
 * @property {string} id
 * @property {ProgressRecord} record
 */

/**
 * Questions about `state.progress` as a whole.
 * @param {object} options
 * @param {typeof LumaquillLearningEngine} options.engine
 * @param {App['getState']} options.getState
 * @param {App['processedStudyDay']} options.processedStudyDay
 * @param {(item: ItemLike) => boolean} options.isManualMastered
 */
export function createProgressStore({ engine, getState, processedStudyDay, isManualMastered }) {
  /**
   * @param {ItemLike} item
   * @returns {ProgressRecord | null}
   */
  function progressFor(item) {
    const { progress } = getState();
    const record = progress[progressStateKey(item)] ?? progress[olderKeysOf(item, progress)[0]];
    if (record?.mergedToWordId) return progress[progressKeyOf('word', record.mergedToWordId)] ?? null;
    if (record?.mergedToPhraseId) return progress[progressKeyOf('phrase', record.mergedToPhraseId)] ?? null;
    return record ?? null;
  }

  /**
   * Moves records that older stores kept by text under their items' ids.
   * @param {readonly StudyItem[]} items
   */
  function reconcileProgressWithWords(items) {
    const { progress, pendingSync } = getState();
    for (const item of items) {
      const key = progressStateKey(item);
      for (const olderKey of olderKeysOf(item, progress).filter((older) => older !== key)) {
        progress[key] ??= progress[olderKey];
        if (pendingSync.progress[olderKey]) pendingSync.progress[key] ??= pendingSync.progress[olderKey];
        delete progress[olderKey];
        delete pendingSync.progress[olderKey];
      }
      if (progress[key]) Object.assign(progress[key], recordIdentity(item));
    }
  }

  /**
   * One entry for each item, in store order. `wanted` is asked first, to keep a scan cheap.
   * @param {(record: ProgressRecord) => unknown} [wanted]
   * @returns {ProgressEntry[]}
   */
  function entries(wanted = () => true) {
    const { progress, pendingSync } = getState();
    /** @type {(key: string) => number} */
    const clockOf = (key) => Math.max(stateClock(progress[key]), pendingSync.progress[key] ?? 0);
    /** @type {ProgressEntry[]} */
    const canonical = [];
    /** @type {ProgressEntry[]} */
    const strays = [];

    // By a list of the keys: walking a large object with `for…in` takes twice as long in the engine.
    for (const key of Object.keys(progress)) {
      const record = progress[key];
      if (!wanted(record) && isCanonicalKey(key)) continue;
      const item = progressIdentity(key, record);
      if (!item) continue;
      const { contentType, id, identity } = item;
      const entry = { key, record, contentType, id, identity };
      // Two records under their own items' keys are never of the same item.
      (key === progressKeyOf(contentType, id) ? canonical : strays).push(entry);
    }
    if (!strays.length) return canonical;

    const found = new Map(canonical.map((entry) => [entry.identity, entry]));
    // A copy under an older key counts only while it is the newer one.
    for (const stray of strays) {
      const rival = found.get(stray.identity)?.key ?? progressKeyOf(stray.contentType, stray.id);
      if (progress[rival] && clockOf(rival) >= clockOf(stray.key)) continue;
      if (wanted(stray.record)) found.set(stray.identity, stray);
      else found.delete(stray.identity);
    }
    return [...found.values()];
  }

  /**
   * Everything due on a day, split by the review history window; and, from the same walk, the records that
   * `also` picks out, since a long history makes each walk cost.
   * @param {string} day
   * @param {(record: ProgressRecord) => unknown} [also]
   */
  function dueEntries(day, also) {
    const dayEnd = studyDayStart(addDateKey(day, 1));
    /** @param {ProgressRecord} record */
    const isCandidate = (record) => record.firstStudied && (record.nextDue ?? 0) < dayEnd;
    const walked = entries(also ? (record) => isCandidate(record) || also(record) : isCandidate);
    const candidates = (also ? walked.filter(({ record }) => isCandidate(record)) : walked).filter(
      (entry) => !isManualMastered(entry),
    );
    const records = Object.fromEntries(candidates.map(({ identity, record }) => [identity, record]));
    const due = engine.dueItems(candidates, records, day);

    const days = getState().settings.reviewHistoryDays;
    const windowStart = days ? studyDayStart(addDateKey(day, 1 - days)) : 0;
    return {
      recent: due.filter(({ record }) => lastActivity(record) >= windowStart),
      backlog: due.filter(({ record }) => lastActivity(record) < windowStart),
      also: also ? walked.filter(({ record }) => also(record)) : [],
    };
  }

  /** @param {ProgressRecord} record */
  function weakAttentionScore(record) {
    return attentionScore(engine, record, processedStudyDay(), Date.now());
  }

  /** Due ones first, then those that need the most attention. */
  function allWeakProgressEntries() {
    const day = processedStudyDay();
    return entries((record) => record.weaknessScore || record.wrongCount)
      .map((entry) => ({ ...entry, attention: weakAttentionScore(entry.record) }))
      .filter((entry) => entry.attention >= engine.WEAKNESS_THRESHOLD && !isManualMastered(entry))
      .map((entry) => ({ ...entry, due: engine.isDue(entry.record, day) }))
      .sort(
        (a, b) =>
          Number(b.due) - Number(a.due) ||
          b.attention - a.attention ||
          (b.record.lastWeakEventAt ?? 0) - (a.record.lastWeakEventAt ?? 0) ||
          dueTime(a.record) - dueTime(b.record),
      );
  }

  /**
   * How many studied items are at each stage. A mastered mark holds over the record.
   * @param {readonly ProgressEntry[]} [of]
   */
  function progressSummary(of = entries()) {
    const counts = { unseen: 0, learning: 0, consolidating: 0, mastered: 0 };
    for (const entry of of)
      counts[isManualMastered(entry) ? 'mastered' : engine.deriveMasteryStage(entry.record)] += 1;
    const { unseen, ...stages } = counts;
    return { ...stages, learned: of.length - unseen };
  }

  return {
    progressFor,
    reconcileProgressWithWords,
    entries,
    progressSummary,
    /**
     * Both halves of the day's due records, and those that `also` picks out, from one walk through the store.
     * @param {string} [day]
     * @param {(record: ProgressRecord) => unknown} [also]
     */
    dueProgressEntries: (day = processedStudyDay(), also = undefined) => dueEntries(day, also),
    allDueProgressEntries: (day = processedStudyDay()) => dueEntries(day).recent,
    historicalDueProgressEntries: (day = processedStudyDay()) => dueEntries(day).backlog,
    globalDueCount: (day = processedStudyDay()) => dueEntries(day).recent.length,
    weakAttentionScore,
    allWeakProgressEntries,
  };
}

/**
 * The fields by which a record names its item.
 * @param {StudyItem} item
 * @returns {Partial<ProgressRecord>}
 */
export function recordIdentity(item) {
  const contentType = contentTypeOf(item);
  const id = wordIdOf(item) ?? '';
  const own = {
    word: { wordId: id, wordKey: wordKeyOf(item) },
    phrase: { phraseId: id, phraseKey: item.phraseKey || wordKeyOf(item) },
    unmatched: { userEntryId: id, revisionId: item.revisionId ?? null },
  };
  return { contentType, entityType: contentType, contentId: id, ...own[contentType] };
}

/**
 * When the item was last learnt or reviewed.
 * @param {ProgressRecord} record
 */
export function lastActivity({ actualReviewedAt, lastReviewed, firstStudied }) {
  return Math.max(actualReviewedAt || 0, lastReviewed || 0, firstStudied || 0);
}

/**
 * The keys by text that hold a record of this item. The oldest stores used the bare word.
 * @param {ItemLike} item
 * @param {Record<string, ProgressRecord>} progress
 */
function olderKeysOf(item, progress) {
  // Asked for every item of a book at start, so the text is normalised once.
  const word = wordKeyOf(item);
  const keyless = keylessProgressKey(item, word);
  const keys = contentTypeOf(item) === 'word' ? [keyless, word] : [keyless];
  // "constructor" is a word too.
  return keys.filter((key) => Object.hasOwn(progress, key));
}

/**
 * Whether the key is an item's own. Told by its first letters: a regular expression took a third of a walk
 * through a long history.
 * @param {string} key
 */
function isCanonicalKey(key) {
  return key.startsWith('id:') || key.startsWith('phrase:') || key.startsWith('unmatched:');
}

/** @param {ProgressRecord} record */
function stateClock({ clientStateUpdatedAt, updatedAt, lastAttemptAt, actualReviewedAt, lastReviewed }) {
  return clientStateUpdatedAt || updatedAt || lastAttemptAt || actualReviewedAt || lastReviewed || 0;
}

/** @param {ProgressRecord} record */
function dueTime({ nextDue, nextReview }) {
  return nextDue || nextReview || Number.MAX_SAFE_INTEGER;
}
