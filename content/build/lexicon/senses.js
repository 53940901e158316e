// The notation of meanings: "n. 记录；唱片", a line per part of speech.
import { unique } from '../collections.js';
import { ContentError } from '../content-error.js';
import { hasChinese, normalize } from './text.js';

/** @typedef {import('./model.js').SenseGroup} SenseGroup */

/** @type {Record<string, string>} */
const PARTS_OF_SPEECH = {
  n: 'noun',
  v: 'verb',
  vt: 'verb',
  vi: 'verb',
  adj: 'adjective',
  adv: 'adverb',
  prep: 'preposition',
  pron: 'pronoun',
  conj: 'conjunction',
  int: 'interjection',
  det: 'determiner',
  art: 'article',
  num: 'numeral',
  modal: 'modal_verb',
  aux: 'auxiliary',
  abbr: 'abbreviation',
};

export const GLOSS_SEPARATOR = '；';

/**
 * @param {string} label
 * @returns {string} empty for a label that is not a part of speech
 */
export function partOfSpeechOf(label) {
  return Object.hasOwn(PARTS_OF_SPEECH, label) ? PARTS_OF_SPEECH[label] : '';
}

/**
 * @param {SenseGroup[]} groups
 * @param {string} [lineSeparator]
 */
export function formatMeaning(groups, lineSeparator = '\n') {
  return groups.map((group) => `${group.label}. ${group.glosses.join(GLOSS_SEPARATOR)}`).join(lineSeparator);
}

/**
 * Reads a hand-written meaning, in which a space separates the parts of speech: "n. 记录；唱片 v. 录制".
 * @param {string} text
 * @param {import('../readers.js').Place} place
 * @returns {SenseGroup[]}
 */
export function parseMeaning(text, { file, line }) {
  const groups = text.split(/\s+(?=[a-z]+\. )/).map((part) => {
    const [, label = '', body = ''] = part.match(/^([a-z]+)\. (.+)$/) ?? [];
    if (!partOfSpeechOf(label)) throw new ContentError(file, line, `"${part}" lacks a part of speech`);
    const glosses = body.split(GLOSS_SEPARATOR);
    if (!glosses.every(hasChinese)) throw new ContentError(file, line, `a sense of "${part}" is not Chinese`);
    return { label, glosses };
  });
  if (unique(groups.map((group) => partOfSpeechOf(group.label))).length < groups.length) {
    throw new ContentError(file, line, 'a part of speech is given twice');
  }
  return groups;
}

/**
 * A gloss as someone would type it into a search: without notes in brackets.
 * @param {string} gloss
 */
export function glossTerm(gloss) {
  return normalize(gloss).replace(/\([^)]*\)/g, '');
}

/** @param {SenseGroup[]} groups */
export function glossTermsOf(groups) {
  return unique(groups.flatMap((group) => group.glosses.map(glossTerm))).filter(Boolean);
}

/**
 * The senses that two meanings have in common.
 * @param {SenseGroup[]} a
 * @param {SenseGroup[]} b
 */
export function sharedGlosses(a, b) {
  const terms = glossTermsOf(b);
  return a.flatMap((group) => group.glosses).filter((gloss) => terms.includes(glossTerm(gloss)));
}
