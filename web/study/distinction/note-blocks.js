// A distinction as plain text, for the learner's note.
import { meaningLabel } from './preset.js';

/** @import { ComparedWord } from './explanations.js' */
/** @typedef {{ words: ComparedWord[], difference: string }} Comparison */

/** @param {ComparedWord[]} words */
const pairName = (words) => words.map(({ word }) => word).join(' / ');

/** @param {ComparedWord} word */
function wordLine(word) {
  return `${word.word}：${[meaningLabel(word).replace(/\n/g, '；'), word.collocation].filter(Boolean).join('；')}`;
}

/**
 * @param {Comparison} comparison
 * @param {readonly Comparison[]} [others] of the target with further options
 */
export function noteBlock({ words, difference }, others = []) {
  const more = others.flatMap((other) => [wordLine(other.words[1]), other.difference]);
  return [`【${pairName(words)} 辨析】`, ...words.map(wordLine), difference, ...more]
    .filter(Boolean)
    .join('\n');
}

/** @param {import('./ai.js').AiDistinction} distinction */
export function usageBlock({ words, examples, usage }) {
  const sentences = examples.flatMap(({ en, zh }) => [en, zh]);
  return [`【${pairName(words)} 用法与例句】`, ...sentences, usage].join('\n');
}
