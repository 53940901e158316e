/** How many characters of each kind of text a document takes. */
export const LIMITS = { word: 300, meaning: 1000, title: 160, rangeLabel: 80, id: 80 };

/** The most questions on one dictation paper. */
export const MAX_PAPER_ITEMS = 500;

/** The most entries in one printed word list. */
export const MAX_LIST_ITEMS = 5000;

/**
 * One line of text, cut between characters and never inside one.
 * @param {unknown} value
 * @param {number} limit
 */
export function cleanText(value, limit) {
  const line = String(value ?? '')
    .replace(/\s+/g, ' ')
    .trim();
  return line.length <= limit ? line : [...line].slice(0, limit).join('').trimEnd();
}
