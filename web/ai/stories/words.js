// The list of words that a learner orders stories for.
import { unique } from '../../lib/values.js';

const FEWEST_WORDS = 3;
const MOST_WORDS = 500;
const MOST_FILLED_WORDS = 200;

/** @param {string} text */
export function parseWords(text) {
  const entries = text.split(/[\r\n,;，；]/).map((entry) => entry.trim());
  return unique(entries.filter(Boolean));
}

/**
 * Why no stories can be written for these words; empty when they can.
 * @param {string[]} words
 */
export function refusalOf(words) {
  if (words.length < FEWEST_WORDS) return `请至少输入 ${FEWEST_WORDS} 个单词或词组`;
  return words.length > MOST_WORDS ? `一次最多使用 ${MOST_WORDS} 个单词或词组` : '';
}

/**
 * The field's words with some more after them, and what to tell the learner.
 * @param {string} text
 * @param {string[]} added
 */
export function fillWords(text, added) {
  const all = unique([...parseWords(text), ...added]);
  const excess = all.length - MOST_FILLED_WORDS;
  const message =
    excess > 0
      ? `已填入前 ${MOST_FILLED_WORDS} 项，另有 ${excess} 项超出本次上限`
      : `已填入 ${added.length} 项，当前共 ${all.length} 项`;
  return { words: all.slice(0, MOST_FILLED_WORDS), message };
}

/** @param {number} missingCount */
export const supplementFailure = (missingCount) => `补漏故事暂未完成，当前仍遗漏 ${missingCount} 个目标词。`;
