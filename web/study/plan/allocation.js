// Which items hold the day's slots for new items. Once chosen they stay, through restarts and downloads.
import { withinStudyDay } from '../../lib/dates.js';
import { studyItemCacheKey } from '../../lib/items.js';

/**
 * @typedef {object} AllocationInput
 * @property {typeof LumaquillLearningEngine} engine
 * @property {string} day
 * @property {number} target
 * @property {number} started how many items were first studied today, in any book
 * @property {readonly StudyItem[]} candidates what the current book may still offer, in book order
 * @property {(identity: string) => boolean} isInBook
 * @property {(identity: string) => ProgressRecord | null} recordOf
 * @property {(identity: string) => boolean} isMastered
 * @property {(identity: string) => boolean} mayHoldSlot for an item that is not in the current book
 * @property {readonly string[]} stored today's allocation so far
 * @property {string | undefined} storedScope
 * @property {string} scope
 * @property {readonly string[]} startedToday
 * @property {readonly string[]} reviewedToday
 */

/**
 * Items begun on an earlier day and finished today. They used a slot without counting as started today.
 * @param {Pick<AllocationInput, 'engine' | 'day' | 'stored' | 'recordOf' | 'reviewedToday'>} input
 */
export function completedCarryOvers({ engine, day, stored, recordOf, reviewedToday }) {
  const today = withinStudyDay(day);
  const reviewed = new Set(reviewedToday);
  return stored.filter((identity) => {
    const record = recordOf(identity);
    if (!record?.firstStudied || today(record.firstStudied) || reviewed.has(identity)) return false;
    return engine.day0Passed(record) && (today(record.lastAttemptAt) || today(record.lastReviewed));
  });
}

/**
 * @param {AllocationInput} input
 * @returns {{ allocation: string[], items: StudyItem[] }} the slots, and their items that are still to learn
 */
export function allocateNewItems(input) {
  const { engine, day, target, candidates, recordOf, stored } = input;
  const today = withinStudyDay(day);
  const candidateOf = new Map(candidates.map((item) => [studyItemCacheKey(item), item]));
  /** @type {(identity: string) => boolean} */
  const isUnseen = (identity) => !recordOf(identity)?.firstStudied;
  /** @type {(identity: string) => boolean} */
  const isUnfinished = (identity) => !engine.day0Passed(recordOf(identity));
  /** @type {(identity: string) => boolean} */
  const beganToday = (identity) => today(recordOf(identity)?.firstStudied);

  const interrupted = [...candidateOf.keys()].filter(
    (identity) => !isUnseen(identity) && isUnfinished(identity),
  );
  const priorIncomplete = interrupted.filter((identity) => !beganToday(identity));
  const carriedOver = new Set(completedCarryOvers(input));
  let unseenLeft = Math.max(0, target - input.started - priorIncomplete.length - carriedOver.size);

  /** @param {string} identity */
  function takesSlot(identity) {
    if (!input.isInBook(identity)) return keepsSlotOutsideBook(input, identity);
    if (isUnseen(identity)) return candidateOf.has(identity) && unseenLeft > 0;
    return (
      (candidateOf.has(identity) && isUnfinished(identity)) ||
      beganToday(identity) ||
      carriedOver.has(identity)
    );
  }

  /** @type {Set<string>} */
  const slots = new Set();
  const sources = [
    stored,
    interrupted.filter(beganToday),
    priorIncomplete,
    input.startedToday,
    candidateOf.keys(),
  ];
  for (const source of sources) {
    for (const identity of source) {
      if (slots.size >= target) break;
      if (slots.has(identity) || input.isMastered(identity) || !takesSlot(identity)) continue;
      slots.add(identity);
      if (isUnseen(identity)) unseenLeft -= 1;
    }
  }

  const allocation = [...slots];
  return {
    allocation,
    items: allocation.filter(isUnfinished).flatMap((identity) => candidateOf.get(identity) ?? []),
  };
}

/**
 * An item whose content is missing for the moment keeps its slot. One left unfinished in another book
 * gives it up.
 * @param {AllocationInput} input
 * @param {string} identity
 */
function keepsSlotOutsideBook({ engine, day, recordOf, mayHoldSlot, storedScope, scope }, identity) {
  const today = withinStudyDay(day);
  const record = recordOf(identity);
  if (!record?.firstStudied || !mayHoldSlot(identity)) return false;
  if (engine.day0Passed(record))
    return [record.firstStudied, record.lastAttemptAt, record.lastReviewed].some(today);
  return storedScope ? storedScope === scope : today(record.firstStudied);
}
