const CJK = /[\u3400-\u9fff]/;
const CHINESE_SENTENCE_END = /[。！？]["'”’)\]）】》」』]*$/;
const WORD = /\p{Script=Latin}+(?:['’-]\p{Script=Latin}+)*|\p{Script=Han}/gu;
/** Chinese prose may quote English: it is still Chinese up to this many letters per character. */
const LETTERS_PER_CHARACTER = 3;

/**
 * @param {string} text
 * @returns {'en' | 'zh' | 'und'}
 */
export function detectLanguage(text) {
  const trimmed = String(text ?? '').trim();
  const characters = countMatches(trimmed, /[\u3400-\u9fff]/g);
  if (characters === 0) return /[a-z]/i.test(trimmed) ? 'en' : 'und';
  const isChinese =
    CJK.test(trimmed[0]) ||
    CHINESE_SENTENCE_END.test(trimmed) ||
    characters * LETTERS_PER_CHARACTER >= countMatches(trimmed, /[a-z]/gi);
  return isChinese ? 'zh' : 'en';
}

/**
 * Latin words plus Han characters.
 * @param {string} text
 */
export function countWords(text) {
  return countMatches(String(text ?? '').normalize('NFC'), new RegExp(WORD));
}

/**
 * @param {string} text
 * @returns {number} -1 when there is none
 */
export function firstCjkIndex(text) {
  return text.search(CJK);
}

/**
 * Counts without collecting, since the text may be a whole book.
 * @param {string} text
 * @param {RegExp} pattern global
 */
function countMatches(text, pattern) {
  let count = 0;
  while (pattern.test(text)) count += 1;
  return count;
}
