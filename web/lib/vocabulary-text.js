// The rules for the English and the Chinese of a learner's own word books.

export const LONGEST_VOCABULARY_TEXT = 300;
export const LONGEST_VOCABULARY_MEANING = 1000;
export const LONGEST_WORDBOOK_TITLE = 120;

export const IDEOGRAPH = /[\u3400-\u9fff\uf900-\ufaff]/;
const ENGLISH_TERM = /^[A-Za-z][A-Za-z0-9.'’\- /&()]*$/;

/**
 * Compatibility forms, curly apostrophes and dashes as their plain characters.
 * @param {unknown} text
 */
export function plainCharacters(text) {
  return String(text ?? '')
    .normalize('NFKC')
    .replace(/[‘’]/g, "'")
    .replace(/[‐‑‒–—−]/g, '-');
}

/** @param {unknown} text */
export function normalizeVocabularyDisplay(text) {
  return plainCharacters(text).trim().replace(/\s+/g, ' ');
}

/**
 * The form in which texts are compared.
 * @param {unknown} text
 */
export function normalizeVocabularyText(text) {
  return normalizeVocabularyDisplay(text).toLowerCase();
}

/** @param {string} text */
export function isEnglishTerm(text) {
  return ENGLISH_TERM.test(text);
}

/**
 * @param {string} text
 * @returns {'word' | 'phrase'}
 */
export function lexicalTypeOf(text) {
  return normalizeVocabularyText(text).includes(' ') ? 'phrase' : 'word';
}

/**
 * Counts code points, as the services do.
 * @param {string} text
 * @param {number} limit
 */
export function isLongerThan(text, limit) {
  return text.length > limit && [...text].length > limit;
}

/** @param {string} text */
export function withoutByteOrderMark(text) {
  return text.replace(/^\uFEFF/, '');
}
