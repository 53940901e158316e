// What is sent to the gateway for a distinction, and what is accepted from it.
import { keyOf } from '../../lib/items.js';

/** @import { Preset } from './preset.js' */

/**
 * @typedef {object} AiDistinction
 * @property {Required<import('./explanations.js').ComparedWord>[]} words
 * @property {string} difference
 * @property {string} usage
 * @property {{ word: string, en: string, zh: string }[]} examples
 */

const MAX_SENT_DIFFERENCE = 360;

/** @param {Preset} preset */
export function aiRequest({ direction, prompt, words, difference }) {
  const prepared = { schemaVersion: 1, status: 'ok', words, difference, examples: [], usage: '' };
  return {
    direction,
    question: prompt,
    correct_word: words[0].word,
    selected_word: words[1].word,
    words: words.map(({ word, partOfSpeech, meaning }) => ({ word, partOfSpeech, meaning })),
    ...(difference && [...difference].length <= MAX_SENT_DIFFERENCE && { preset: prepared }),
  };
}

/**
 * @param {unknown} value
 * @param {number} longest
 */
function isText(value, longest) {
  return typeof value === 'string' && value.trim() !== '' && [...value].length <= longest;
}

/**
 * Throws unless the answer is whole, of a size that fits the sheet, and about these two words.
 * @param {Record<string, any> | null | undefined} answer
 * @param {Preset} preset
 * @returns {AiDistinction}
 */
export function validDistinction(answer, preset) {
  const asked = preset.words.map(({ word }) => keyOf(word));
  /** @type {(list: unknown) => Record<string, any>[]} */
  const pairIn = (list) => (Array.isArray(list) && list.length === asked.length ? list : [{}]);
  const [words, examples] = [pairIn(answer?.words), pairIn(answer?.examples)];

  const wordsHold = words.every(
    (row, index) =>
      keyOf(row?.word) === asked[index] &&
      isText(row.word, 100) &&
      isText(row.meaning, 200) &&
      isText(row.collocation, 160) &&
      (!row.partOfSpeech || isText(row.partOfSpeech, 50)),
  );
  const examplesHold = asked.every((word) =>
    examples.some((row) => keyOf(row?.word) === word && isText(row.en, 300) && isText(row.zh, 200)),
  );
  const textsHold = isText(answer?.difference, 180) && isText(answer?.usage, 400);
  if (answer?.schemaVersion !== 1 || answer.status !== 'ok' || !wordsHold || !examplesHold || !textsHold)
    throw new Error('辨析内容读取失败，请重试');
  return /** @type {AiDistinction} */ (answer);
}
