import { keyOf } from '../../lib/items.js';
import { labelOfPartOfSpeech, splitLabel } from '../../lib/meanings.js';
import { explanationsOf } from './explanations.js';

/** @import { ComparedWord, Sources } from './explanations.js' */

/**
 * @typedef {Sources & {
 *   target: ComparedWord, selected: ComparedWord, options: ComparedWord[], direction: Direction, prompt: string
 * }} Context The words of a wrongly answered question, with their meanings as it showed them.
 *
 * @typedef {NonNullable<ReturnType<typeof buildPreset>>} Preset
 */

const MAX_WORDS = 4;

/**
 * The distinction that can be made from shipped material. Null when there are not two words.
 * @param {Context} context
 */
export function buildPreset(context) {
  const { target, selected, prompt } = context;
  const pair = [keyOf(target.word), keyOf(selected.word)];
  if (!pair[0] || !pair[1] || pair[0] === pair[1]) return null;

  const direction = context.direction === 'zh_to_en' ? 'zh-to-en' : 'en-to-zh';
  const others = context.options
    .filter(({ word }) => !pair.includes(keyOf(word)))
    .slice(0, MAX_WORDS - pair.length);
  return {
    schemaVersion: 1,
    status: 'ok',
    ...compare([target, selected], context),
    examples: [],
    usage: '',
    options: others
      .map((other) => compare([target, other], context))
      .filter(({ hasComparison }) => hasComparison),
    direction,
    prompt,
    key: JSON.stringify([...pair, target.meaning, selected.meaning, direction, prompt]),
  };
}

/**
 * @param {ComparedWord[]} pair
 * @param {Sources} sources
 */
function compare(pair, sources) {
  const explanations = explanationsOf(pair, sources);
  const best = explanations.at(0);
  const group = explanations.find(({ source }) => source === 'group');
  const words = (best?.words ?? pair).map(({ word, meaning, partOfSpeech, collocation }, index) => ({
    word,
    meaning,
    partOfSpeech: labelOfPartOfSpeech(
      partOfSpeech || group?.words[index].partOfSpeech || splitLabel(meaning).label,
    ),
    collocation: collocation || group?.words[index].collocation || '',
  }));
  const difference = best?.difference ?? '';
  return {
    words,
    difference,
    source: best?.source ?? 'dictionary',
    hasPreset: Boolean(best),
    hasComparison: Boolean(difference),
  };
}

/**
 * A word's meaning with its part of speech, said once.
 * @param {ComparedWord} word
 */
export function meaningLabel({ meaning, partOfSpeech = '' }) {
  return splitLabel(meaning).label ? meaning : `${partOfSpeech} ${meaning}`.trim();
}
