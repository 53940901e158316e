// Lists of "English 中文释义" lines.
import {
  IDEOGRAPH,
  LONGEST_VOCABULARY_MEANING,
  LONGEST_VOCABULARY_TEXT,
  isEnglishTerm,
  isLongerThan,
  lexicalTypeOf,
  normalizeVocabularyDisplay,
  normalizeVocabularyText,
  withoutByteOrderMark,
} from '../../lib/vocabulary-text.js';
import { itemLimit, problem } from './problems.js';

/** @import { ParseResult } from './types.js' */
/** @typedef {{ inputText: string, meaningZh: string }} Pair */

const LINE_BREAK = /\r\n?|\n/;
const SEPARATOR_CHARACTERS = /[\s:：\-‐‑‒–—−]/;

/**
 * Existing items as text to edit. Hand the same items to the parser as `knownItems`.
 * @param {readonly Pair[]} items
 */
export function vocabularyPairLines(items) {
  return items.map(lineOf).join('\n');
}

/**
 * @param {string} text
 * @param {object} [options]
 * @param {number} [options.maxItems]
 * @param {readonly Pair[]} [options.knownItems] what the text was written from. A line does not say where
 *   its meaning begins ("run v. 跑") or had line breaks, so these items' lines are recognised, not split.
 * @returns {ParseResult}
 */
export function parsePastedVocabularyPairs(text, { maxItems, knownItems = [] } = {}) {
  const lines = withoutByteOrderMark(String(text ?? '')).split(LINE_BREAK);
  /** @type {ParseResult} */
  const result = { items: [], errors: [], warnings: [], duplicateCount: 0, title: '', document: null };
  const known = createKnownLines(knownItems);
  const seen = new Set();

  for (const [index, source] of lines.entries()) {
    const [line, lineNumber] = [source.trim(), index + 1];
    if (!line) continue;
    const unchanged = known.take(line);
    const pair = unchanged ?? readPair(line, known.englishOf(line));
    if (typeof pair === 'string') {
      result.errors.push(problem(pair, { lineNumber, source }));
      continue;
    }
    const { inputText, meaningZh } = pair;
    const normalizedText = normalizeVocabularyText(inputText);
    if (seen.has(normalizedText) && !unchanged) {
      result.duplicateCount += 1;
      continue;
    }
    seen.add(normalizedText);
    const sourceOrder = result.items.length + 1;
    result.items.push({
      sourceOrder,
      lineNumber,
      inputText,
      normalizedText,
      lexicalType: lexicalTypeOf(inputText),
      meaningZh,
    });
  }

  const limit = itemLimit(maxItems);
  if (result.items.length > limit) result.errors.push(problem(`一次最多导入 ${limit} 个词条`));
  return { ...result, items: result.items.slice(0, limit), sourceLineCount: lines.length };
}

/**
 * The pair, or what is wrong with the line.
 * @param {string} line
 * @param {string} [knownEnglish]
 * @returns {Pair | string}
 */
function readPair(line, knownEnglish) {
  const chineseAt = line.search(IDEOGRAPH);
  if (chineseAt <= 0) return '请按“英文 中文释义”填写';
  const meaningAt = knownEnglish?.length ?? chineseAt;
  const inputText = normalizeVocabularyDisplay(withoutSeparator(line.slice(0, meaningAt)));
  const meaningZh = line.slice(meaningAt).trim();
  if (!knownEnglish && !isEnglishTerm(inputText)) return '英文词或词组格式不正确';
  if (!IDEOGRAPH.test(meaningZh)) return '缺少中文释义';
  const tooLong =
    isLongerThan(inputText, LONGEST_VOCABULARY_TEXT) || isLongerThan(meaningZh, LONGEST_VOCABULARY_MEANING);
  return tooLong ? '词条或释义过长' : { inputText, meaningZh };
}

/** @param {string} english */
function withoutSeparator(english) {
  let end = english.length;
  while (end > 0 && SEPARATOR_CHARACTERS.test(english[end - 1])) end -= 1;
  return english.slice(0, end);
}

/** @param {Pair} pair */
function lineOf({ inputText, meaningZh }) {
  return `${inputText} ${meaningZh}`.trim().split(LINE_BREAK).join('；');
}

/** @param {readonly Pair[]} items */
function createKnownLines(items) {
  /** @param {string} line */
  const beforeChinese = (line) => line.split(IDEOGRAPH, 1)[0];
  const englishByOpening = new Map(items.map((item) => [beforeChinese(lineOf(item)), item.inputText.trim()]));
  /** @type {Map<string, Pair[]>} */
  const unread = new Map();
  for (const item of items) unread.set(lineOf(item), [...(unread.get(lineOf(item)) ?? []), item]);

  return {
    /** @param {string} line The item that this is the unchanged line of. Each is given once. */
    take: (line) => unread.get(line)?.shift(),
    /** @param {string} line The English of an item's line in which only the Chinese was changed. */
    englishOf: (line) => englishByOpening.get(beforeChinese(line)),
  };
}
