// Familiar words with a less familiar sense, and the two books that teach them.
import { errorAt } from '../outline.js';
import { readTsv } from '../readers.js';
import { parseMeaning } from './senses.js';
import { hasChinese } from './text.js';

/**
 * @typedef {object} RareSenseFields
 * @property {string} word
 * @property {string} bookCode
 * @property {number} position in its book, from 1
 * @property {import('./model.js').SenseGroup[]} familiar
 * @property {import('./model.js').SenseGroup} rare
 * @property {string} english
 * @property {string} chinese
 */

/** @typedef {RareSenseFields & import('../readers.js').Place} RareSense */

export const RARE_SENSES_FOLDER = 'content/rare-senses';

const BOOKS = [
  { code: 'postgrad_rare_core', name: '考研熟词僻义（核心）', list: 'core.tsv' },
  { code: 'postgrad_rare_extended', name: '考研熟词僻义（拓展）', list: 'extended.tsv' },
];
const COLUMNS = /** @type {const} */ (['word', 'familiar', 'rare', 'english', 'chinese']);

/**
 * @param {string} [folder]
 * @returns {RareSense[]} one per word
 */
export function readRareSenses(folder = RARE_SENSES_FOLDER) {
  const seen = new Set();
  return BOOKS.flatMap(({ code, list }) =>
    readTsv(`${folder}/${list}`, COLUMNS).map((row, index) => {
      const [rare, ...others] = parseMeaning(row.rare, row);
      if (others.length > 0) throw errorAt(row, 'the less familiar sense has one part of speech');
      if (!hasChinese(row.chinese)) throw errorAt(row, 'the translation is not Chinese');
      if (seen.has(row.word)) throw errorAt(row, `"${row.word}" is already listed`);
      seen.add(row.word);
      return { ...row, bookCode: code, position: index + 1, familiar: parseMeaning(row.familiar, row), rare };
    }),
  );
}

/**
 * @param {Set<string>} knownKeys the lexicon's words
 * @returns {import('./model.js').WordBook[]}
 */
export function buildRareSenseBooks(knownKeys) {
  const senses = readRareSenses();
  const unknown = senses.find(({ word }) => !knownKeys.has(word));
  if (unknown) throw errorAt(unknown, `"${unknown.word}" is not in the lexicon`);
  return BOOKS.map(({ code, name }) => ({
    code,
    name,
    examScope: 'kaoyan',
    keys: senses.filter(({ bookCode }) => bookCode === code).map(({ word }) => word),
  }));
}
