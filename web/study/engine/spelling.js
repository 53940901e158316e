// How alike two words look. A question compares its word with a whole book, so this avoids allocating.

/** From this similarity up, two words are easily taken for each other. */
export const LOOK_ALIKE = 0.58;
const MAX_LENGTH_DIFFERENCE = 3;
const ALPHABET = 26;
const FIRST_LETTER = 'a'.charCodeAt(0);
/** Words that share fewer of their letters cannot reach `LOOK_ALIKE`, whatever their order. */
const MIN_LETTER_OVERLAP = 0.475;

const letterCounts = new Int16Array(ALPHABET);

/** @param {unknown} word */
export function lettersOf(word) {
  return String(word ?? '')
    .toLowerCase()
    .replace(/[^a-z]/g, '');
}

/**
 * From 0 to 1.
 * @param {unknown} first
 * @param {unknown} second
 */
export function spellingSimilarity(first, second) {
  return similarity(lettersOf(first), lettersOf(second));
}

/**
 * The similarity of two look-alikes, and 0 for any other pair.
 * @param {string} a letters only
 * @param {string} b
 */
export function lookAlikeScore(a, b) {
  if (Math.abs(a.length - b.length) > MAX_LENGTH_DIFFERENCE) return 0;
  if (sharedLetters(a, b) < MIN_LETTER_OVERLAP * Math.max(a.length, b.length)) return 0;
  const score = similarity(a, b);
  return score >= LOOK_ALIKE ? score : 0;
}

/**
 * @param {string} a
 * @param {string} b
 */
function similarity(a, b) {
  if (!a || !b) return 0;
  if (a === b) return 1;
  const longer = Math.max(a.length, b.length);
  const difference = Math.abs(a.length - b.length);
  const editScore = difference > MAX_LENGTH_DIFFERENCE ? 0 : 1 - editDistance(a, b) / longer;
  return (
    0.45 * editScore +
    0.1 * (1 - difference / longer) +
    0.15 * (commonPrefix(a, b) / longer) +
    0.1 * (commonSuffix(a, b) / longer) +
    0.1 * bigramDice(a, b) +
    0.1 * (sharedLetters(a, b) / longer)
  );
}

/** @typedef {(a: string, b: string) => number} Measure */

/** @type {Measure} Levenshtein's. */
function editDistance(a, b) {
  /** @type {number[]} */
  const row = [];
  for (let j = 0; j <= b.length; j += 1) row.push(j);
  for (let i = 1; i <= a.length; i += 1) {
    let diagonal = row[0];
    row[0] = i;
    for (let j = 1; j <= b.length; j += 1) {
      const replaced = diagonal + (a[i - 1] === b[j - 1] ? 0 : 1);
      diagonal = row[j];
      row[j] = Math.min(replaced, row[j] + 1, row[j - 1] + 1);
    }
  }
  return row[b.length];
}

/** @type {Measure} */
function commonPrefix(a, b) {
  let length = 0;
  while (length < a.length && a[length] === b[length]) length += 1;
  return length;
}

/** @type {Measure} */
function commonSuffix(a, b) {
  let length = 0;
  while (length < a.length && a.at(-1 - length) === b.at(-1 - length)) length += 1;
  return length;
}

/** @type {Measure} */
function bigramDice(a, b) {
  if (a.length < 2 || b.length < 2) return 0;
  const matched = new Set();
  for (let i = 1; i < a.length; i += 1) {
    for (let j = 1; j < b.length; j += 1) {
      if (a[i] !== b[j] || a[i - 1] !== b[j - 1] || matched.has(j)) continue;
      matched.add(j);
      break;
    }
  }
  return (2 * matched.size) / (a.length + b.length - 2);
}

/** @type {Measure} */
function sharedLetters(a, b) {
  letterCounts.fill(0);
  for (let i = 0; i < b.length; i += 1) letterCounts[b.charCodeAt(i) - FIRST_LETTER] += 1;
  let shared = 0;
  for (let i = 0; i < a.length; i += 1) if (letterCounts[a.charCodeAt(i) - FIRST_LETTER]-- > 0) shared += 1;
  return shared;
}
