// Finds the lexicon's words in running text.
import { indexBy, unique } from '../collections.js';
import { normalize, wordsOf } from './text.js';

/** @typedef {import('./model.js').Word} Word */

const POSSESSIVES = ['my', 'your', 'his', 'her', 'its', 'our', 'their'];
/** What may stand in a sentence for a phrase's placeholder. @type {Map<string, (token: string) => boolean>} */
const PLACEHOLDERS = new Map([
  ["one's", (token) => POSSESSIVES.includes(token) || token.endsWith("'s")],
  ['oneself', (token) => /sel(?:f|ves)$/.test(token)],
  ['a', (token) => token === 'an'],
  ['be', (token) => /'(?:m|re|s)$/.test(token)],
  ['not', (token) => token.endsWith("n't") || token === 'cannot'],
]);

/**
 * The inflections and other spellings of a word.
 * @param {Word} word
 */
export function otherFormsOf(word) {
  const forms = [...word.inflections.map((inflection) => inflection.text), ...word.variants];
  return unique(forms).filter((form) => form !== word.key);
}

export class FormIndex {
  /** @param {Word[]} words most frequent first */
  constructor(words) {
    this.byKey = new Map(words.map((word) => [word.key, word]));
    this.byOtherForm = indexBy(words, otherFormsOf);
  }

  /**
   * The words that a form may stand for; the one it is the lemma of comes first.
   * @param {string} form
   */
  wordsFor(form) {
    const key = normalize(form);
    const own = this.byKey.get(key);
    return [...(own ? [own] : []), ...(this.byOtherForm.get(key) ?? [])];
  }

  /**
   * @param {string} token a word of a sentence
   * @param {string} wanted a word of a lemma or a phrase
   */
  isFormOf(token, wanted) {
    if (PLACEHOLDERS.get(wanted)?.(token)) return true;
    const forms = [token, token.replace(/'[a-z]+$/, ''), token.replace(/n't$/, '')];
    return forms.some(
      (form) =>
        form === wanted ||
        this.wordsFor(form).some((word) => word.key === wanted || word.variants.includes(wanted)),
    );
  }

  /**
   * Whether a sentence uses a word or a phrase, in any inflection. Other words may stand between those of a
   * phrase, as in "turn the light off".
   * @param {string} sentence
   * @param {string} target
   */
  occursIn(sentence, target) {
    const tokens = wordsOf(sentence);
    const spellings = [target, ...this.wordsFor(target).flatMap((word) => [word.key, ...otherFormsOf(word)])];
    return spellings.some((spelling) => {
      const waiting = wordsOf(spelling);
      for (const token of tokens) {
        if (waiting.length > 0 && this.isFormOf(token, waiting[0])) waiting.shift();
      }
      return waiting.length === 0;
    });
  }
}
