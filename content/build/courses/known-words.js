import { readWords } from '../lexicon/model.js';
import { normalize } from '../lexicon/text.js';

/**
 * Whether the dictionary finds a word, in any spelling or form. For steps that need `words`.
 * @param {import('../runner.js').StepContext} context
 * @returns {(word: string) => boolean}
 */
export function knownWords(context) {
  const forms = readWords(context).words.flatMap(({ key, variants, inflections }) => [
    key,
    ...variants,
    ...inflections.map(({ text }) => normalize(text)),
  ]);
  const known = new Set(forms);
  return (word) => known.has(normalize(word));
}
