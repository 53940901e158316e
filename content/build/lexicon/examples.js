import { groupBy, unique } from '../collections.js';
import { ContentError } from '../content-error.js';
import { readTsv } from '../readers.js';
import { FormIndex } from './forms.js';
import { isStudyWord } from './model.js';
import { hasChinese, normalize } from './text.js';

/**
 * @typedef {object} Example
 * @property {string} english
 * @property {string} chinese
 * @property {string[]} keys the words and phrases it shows, by word key or phrase key
 */

export const EXAMPLES_FILE = 'work/examples.json';
export const EXAMPLE_SOURCE_NAME = '澜羽自编例句';

/**
 * Links hand-written sentences to the words and phrases they were written for.
 * @param {string[]} files
 * @param {import('./model.js').Word[]} words
 * @param {import('./model.js').Phrase[]} phrases
 * @returns {{ examples: Example[], unknownTargets: string[] }} and the targets that no book holds
 */
export function linkExamples(files, words, phrases) {
  const forms = new FormIndex(words);
  const phraseKeys = new Map(phrases.map((phrase) => [phrase.normalized, phrase.key]));
  /** @type {string[]} */
  const unknownTargets = [];

  /** @param {string} target */
  function keysFor(target) {
    const word = forms.wordsFor(target).find(isStudyWord);
    const spellings = word
      ? [word.key, ...word.variants].filter((key) => forms.byKey.get(key)?.exams.length)
      : [];
    const phraseKey = phraseKeys.get(normalize(target));
    return phraseKey ? [...spellings, phraseKey] : spellings;
  }

  const rows = files.flatMap((file) => readTsv(file, ['targets', 'english', 'chinese']));
  const linked = rows.map(({ targets, english, chinese, file, line }) => {
    if (hasChinese(english)) throw new ContentError(file, line, 'the sentence is not English');
    if (!hasChinese(chinese)) throw new ContentError(file, line, 'the translation is not Chinese');
    const keys = targets.split('|').flatMap((target) => {
      if (!target.trim() || !forms.occursIn(english, target)) {
        throw new ContentError(file, line, `the sentence does not use "${target}"`);
      }
      const found = keysFor(target);
      if (found.length === 0) unknownTargets.push(`${file}:${line}: ${target}`);
      return found;
    });
    return { english, chinese, keys };
  });
  const examples = [...groupBy(linked, (example) => example.english).values()]
    .map((copies) => ({ ...copies[0], keys: unique(copies.flatMap((copy) => copy.keys)) }))
    .filter((example) => example.keys.length > 0);
  return { examples, unknownTargets };
}

/**
 * For steps that need `examples`.
 * @param {import('../runner.js').StepContext} context
 */
export function readExamples(context) {
  return /** @type {Example[]} */ (context.readJson(EXAMPLES_FILE));
}
