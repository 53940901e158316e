/** @typedef {ReturnType<typeof createSelection>} Selection */

const PAGE_SIZE = 120;

/**
 * The words of a book that the teacher has picked for a student.
 * @param {object} options
 * @param {StudyItem[]} options.items the whole book
 * @param {import('./facts.js').Facts} options.facts
 * @param {CoachingContext | null} options.unfinished
 * @param {string} options.amount as typed
 * @param {boolean} options.excluding
 */
export function createSelection({ items, facts, unfinished, amount, excluding }) {
  /** @type {Set<string>} */
  let selected = new Set();
  let amountError = '';
  let shownCount = PAGE_SIZE;

  /** @param {string} wordId */
  const isExcluded = (wordId) => excluding && (facts.isMastered(wordId) || facts.isStudied(wordId));
  const candidates = () => items.filter(({ contentId }) => !isExcluded(contentId));
  const unfinishedIds = () => unfinished?.items.map(({ wordId }) => wordId) ?? [];

  /**
   * Selects the first candidates. Without an amount, the words of the unfinished session come back.
   * @param {string} [typed]
   */
  function selectAmount(typed = amount) {
    amount = typed.trim();
    const available = candidates();
    const count = /^\d+$/.test(amount) ? Number(amount) : 0;
    const fits = count >= 1 && count <= available.length;
    amountError = amount && !fits && available.length ? `请输入 1—${available.length} 的整数` : '';
    const first = fits ? available.slice(0, count).map(({ contentId }) => contentId) : [];
    selected = new Set(amount ? first : unfinishedIds());
  }

  /**
   * The amount follows the selection, since it is how an unfinished session is recognised after a restart.
   * @param {Iterable<string>} wordIds
   */
  function select(wordIds) {
    selected = new Set(wordIds);
    amount = selected.size ? String(selected.size) : '';
    amountError = '';
  }

  /** The unfinished session, as long as exactly its words are selected. */
  function resumable() {
    const ids = unfinishedIds();
    return ids.length === selected.size && ids.every((id) => selected.has(id)) ? unfinished : null;
  }

  /** @param {string} wordId */
  const remains = (wordId) => !isExcluded(wordId);

  if (unfinished && (!amount || Number(amount) === unfinished.items.length)) select(unfinishedIds());
  else selectAmount();

  return {
    items,
    facts,
    selectAmount,
    resumable,
    amount: () => amount,
    selectedItems: () => items.filter(({ contentId }) => selected.has(contentId)),

    /**
     * @param {string} wordId
     * @param {boolean} ticked
     */
    tick: (wordId, ticked) =>
      select(ticked ? [...selected, wordId] : [...selected].filter((id) => id !== wordId)),

    /** @param {string[]} wordIds picked for another student; those that are excluded for this one are left out */
    carryOver: (wordIds) => select(wordIds.filter(remains)),

    /** @param {boolean} value */
    setExcluding(value) {
      excluding = value;
      if (!resumable()) selectAmount();
    },

    showMore() {
      shownCount += PAGE_SIZE;
    },

    /** @param {CoachingRecordFacts} marked words that were marked as learnt or mastered, or unmarked */
    noteMarks(marked) {
      facts.merge(marked);
      for (const { wordId } of marked.items) {
        if (isExcluded(wordId)) selected.delete(wordId);
        // The server takes them out of the session too, so the rest of it can still be resumed.
        if (unfinished && !selected.has(wordId))
          unfinished = { ...unfinished, items: unfinished.items.filter((item) => item.wordId !== wordId) };
      }
      if (!unfinished?.items.length) unfinished = null;
    },

    /** @param {CoachingContext} context its words stay selected, to go on with or to print */
    noteSession(context) {
      facts.merge(context);
      unfinished = context.state.question ? context : null;
      select(context.items.map(({ wordId }) => wordId));
    },

    /** What the page shows. A selected word is listed even when it is excluded. */
    summary() {
      const listed = items.filter(({ contentId }) => selected.has(contentId) || remains(contentId));
      return {
        selected,
        amountError,
        shown: listed.slice(0, shownCount),
        hiddenCount: Math.max(0, listed.length - shownCount),
        excludedCount: items.length - candidates().length,
      };
    },
  };
}
