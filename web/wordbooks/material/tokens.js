import { normalizeVocabularyText, plainCharacters } from '../../lib/vocabulary-text.js';

/** @typedef {{ form: string, key: string, start: number, end: number }} Token */

const ABBREVIATION_OR_WORD = /(?:[A-Za-z]\.){2,}|[A-Za-z]+(?:['-][A-Za-z]+)*/g;
const WORD_BROKEN_AT_LINE_END = /(?<=[A-Za-z]{2})- *\n *(?=[a-z]{2})/g;
const ACCENT_ON_LETTER = /(?<=[A-Za-z])[\u0300-\u036f]+/g;

/**
 * Undoes what typesetting and copying did to a text. Accents go too, so that "café" stays one word.
 * @param {unknown} text
 */
export function cleanMaterialText(text) {
  return plainCharacters(text)
    .normalize('NFD')
    .replace(ACCENT_ON_LETTER, '')
    .normalize('NFC')
    .replace(/[\uFEFF\u00AD]/g, '')
    .replace(/\r\n?/g, '\n')
    .replace(/[\t\f\v ]+/g, ' ')
    .replace(WORD_BROKEN_AT_LINE_END, '')
    .replace(/\n{3,}/g, '\n\n')
    .trim();
}

/**
 * @param {string} text cleaned
 * @returns {Token[]}
 */
export function tokenize(text) {
  return Array.from(text.matchAll(ABBREVIATION_OR_WORD), ({ 0: form, index: start = 0 }) => ({
    form,
    key: normalizeVocabularyText(form),
    start,
    end: start + form.length,
  }));
}
