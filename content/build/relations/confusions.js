import { ContentError } from '../content-error.js';
import { hasChinese } from '../lexicon/text.js';
import { listFiles, readTsv } from '../readers.js';

/** What the page shows as a confusable word's provenance: written for Lumaquill, not taken from a source. */
export const CONFUSIONS_SOURCE = 'lumaquill-common-confusions';
/** The page refuses an entry with another status. */
const REVIEW_STATUS = 'agent_checked';
const KINDS = new Set(['spelling', 'sound', 'meaning']);

/**
 * @typedef {object} Confusion
 * @property {string} word the other word
 * @property {string} ownMeaning what this word means, in the sense that is mixed up
 * @property {string} meaning what the other word means
 * @property {string} distinction how to tell the two apart, in Chinese
 * @property {string} reviewStatus
 * @property {string} source
 */

/**
 * Pairs of words that learners mix up by spelling, sound or meaning. A row names both words, so each gets
 * the other.
 * @param {string} folder files `confusions*.tsv` in it
 * @returns {Map<string, Confusion[]>} by word
 */
export function readConfusions(folder) {
  /** @type {Map<string, Confusion[]>} */
  const byWord = new Map();
  /** @param {string} word @param {Confusion} confusion */
  const add = (word, confusion) => byWord.set(word, [...(byWord.get(word) ?? []), confusion]);
  const files = listFiles(folder, '.tsv').filter((file) => /\/confusions[^/]*\.tsv$/.test(file));
  const columns = /** @type {const} */ ([
    'word',
    'wordMeaning',
    'other',
    'otherMeaning',
    'distinction',
    'kind',
  ]);
  for (const row of files.flatMap((file) => readTsv(file, columns))) {
    const { word, wordMeaning, other, otherMeaning, distinction, kind, file, line } = row;
    if (!KINDS.has(kind)) throw new ContentError(file, line, `the kind is one of ${[...KINDS].join(', ')}`);
    if (word === other) throw new ContentError(file, line, 'a word is not confused with itself');
    if (![wordMeaning, otherMeaning, distinction].every(hasChinese)) {
      throw new ContentError(file, line, 'the meanings and the distinction are written in Chinese');
    }
    if ((byWord.get(word) ?? []).some((known) => known.word === other)) {
      throw new ContentError(file, line, `"${word}" and "${other}" are paired twice`);
    }
    const shared = { distinction, reviewStatus: REVIEW_STATUS, source: CONFUSIONS_SOURCE };
    add(word, { word: other, ownMeaning: wordMeaning, meaning: otherMeaning, ...shared });
    add(other, { word, ownMeaning: otherMeaning, meaning: wordMeaning, ...shared });
  }
  return byWord;
}
