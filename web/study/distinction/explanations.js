// The prepared explanations of a pair of words. One counts only if it is about the senses in the question.
import { keyOf } from '../../lib/items.js';

/**
 * @typedef {{ word: string, meaning: string, partOfSpeech?: string, collocation?: string }} ComparedWord
 *
 * @typedef {object} Sources
 * @property {(word: string) => WordRelationsEntry | null} relationsOf
 * @property {readonly Pick<ConfusionGroup, 'words' | 'summary'>[]} groups
 * @property {readonly Record<string, any>[]} bookDistinctions
 *
 * @typedef {object} Explanation
 * @property {'relation' | 'confusion' | 'book' | 'group'} source
 * @property {number} score
 * @property {string} difference
 * @property {ComparedWord[]} words the pair, in the order given
 */

const BONUS = { relation: 20, confusion: 40, book: 100 };
const SAME_PART = 8;
const CONTAINED_PART = 4;

/** @param {string} meaning */
function partsOf(meaning) {
  return meaning
    .toLowerCase()
    .replace(/[a-z]+\.|[(（[【][^)）\]】]*[)）\]】]|\.\.\./g, '')
    .split(/[;；,，、/|\n]/)
    .map((part) => part.replace(/\s/g, ''))
    .filter(Boolean);
}

/**
 * 0 when two meanings have nothing in common.
 * @param {string} first
 * @param {string} second
 */
function matchScore(first, second) {
  /** @type {(a: string, b: string) => boolean} */
  const contains = (a, b) => b.length >= 2 && a.includes(b);
  const pairs = partsOf(first).flatMap((a) => partsOf(second).map((b) => [a, b]));
  if (pairs.some(([a, b]) => a === b)) return SAME_PART;
  return pairs.some(([a, b]) => contains(a, b) || contains(b, a)) ? CONTAINED_PART : 0;
}

/**
 * Both words' senses must match.
 * @param {ComparedWord[]} asked
 * @param {ComparedWord[]} explained
 */
function pairScore(asked, explained) {
  const scores = asked.map(({ meaning }, index) => matchScore(meaning, explained[index].meaning));
  return scores.every(Boolean) ? scores[0] + scores[1] : 0;
}

/**
 * Every explanation of the pair, the best first.
 * @param {ComparedWord[]} pair
 * @param {Sources} sources
 * @returns {Explanation[]}
 */
export function explanationsOf(pair, { relationsOf, groups, bookDistinctions }) {
  const reversed = [pair[1], pair[0]];
  return [
    ...fromRelations(pair, relationsOf(pair[0].word)),
    ...fromRelations(reversed, relationsOf(pair[1].word)).map((found) => ({
      ...found,
      words: found.words.reverse(),
    })),
    ...bookDistinctions.flatMap((block) => fromBook(pair, block)),
    ...groups.flatMap((group) => fromGroup(pair, group)),
  ].sort((a, b) => b.score - a.score);
}

/**
 * @param {ComparedWord[]} pair
 * @param {WordRelationsEntry | null} entry the first word's
 * @returns {Explanation[]}
 */
function fromRelations(pair, entry) {
  const [own, other] = pair;
  const synonyms = (entry?.synonyms ?? []).flatMap(({ meaning, partOfSpeech, items }) =>
    items.map((item) => ({
      ...item,
      ownMeaning: meaning,
      partOfSpeech,
      source: /** @type {const} */ ('relation'),
    })),
  );
  const confusions = (entry?.confusions ?? []).map((item) => ({
    ...item,
    partOfSpeech: '',
    source: /** @type {const} */ ('confusion'),
  }));
  return [...synonyms, ...confusions]
    .filter(({ word, distinction }) => distinction && keyOf(word) === keyOf(other.word))
    .flatMap(({ source, ownMeaning, meaning, partOfSpeech, distinction }) => {
      const words = [
        { word: own.word, meaning: ownMeaning, partOfSpeech },
        { word: other.word, meaning, partOfSpeech },
      ];
      const score = pairScore(pair, words);
      return score ? { source, score: score + BONUS[source], difference: distinction, words } : [];
    });
}

/**
 * @param {ComparedWord[]} pair
 * @param {Record<string, any>} block
 * @returns {Explanation[]}
 */
function fromBook(pair, block) {
  /** @type {string[]} */
  const members = block.related_words.map(keyOf);
  /** @type {string[]} */
  const paragraphs = block.paragraphs;
  /** @param {string} part */
  const stem = (part) => part.replace(/^有(.+?)的人?$/, '$1').replace(/(?<=.)[的地]$/, '');
  /** @param {ComparedWord} word */
  const isCovered = ({ word, meaning }) =>
    members.includes(keyOf(word)) &&
    partsOf(meaning).some((part) => /\p{Script=Han}/u.test(part) && paragraphs.join().includes(stem(part)));
  if (!pair.every(isCovered)) return [];

  const relevant = paragraphs.filter((text) => {
    const words = new Set(keyOf(text).match(/[a-z'-]+/g));
    return pair.some(({ word }) => words.has(keyOf(word))) || !members.some((member) => words.has(member));
  });
  return [{ source: 'book', score: BONUS.book, difference: relevant.join('\n'), words: pair }];
}

/**
 * @param {ComparedWord[]} pair
 * @param {Sources['groups'][number]} group
 * @returns {Explanation[]}
 */
function fromGroup(pair, group) {
  const members = pair.flatMap(
    ({ word }) => group.words.find((member) => keyOf(member.word) === keyOf(word)) ?? [],
  );
  const words = members.map(({ word, pos, meaning, tip }) => ({
    word,
    meaning,
    partOfSpeech: pos,
    collocation: tip,
  }));
  const score = words.length === pair.length ? pairScore(pair, words) : 0;
  if (!score) return [];
  const segments = summarySegments(group);
  const difference = words
    .map(({ word, meaning }) => `${word}：${segments?.get(keyOf(word)) ?? meaning}`)
    .join('；');
  return [{ source: 'group', score, difference, words }];
}

/**
 * What a summary such as "affect=影响；effect=效果" says of each word; null unless it names them all.
 * @param {Sources['groups'][number]} group
 */
function summarySegments({ summary, words }) {
  const [, ...pieces] = summary.split(/([a-z][a-z '-]*)=/i);
  const segments = new Map();
  for (let index = 0; index < pieces.length; index += 2)
    segments.set(keyOf(pieces[index]), pieces[index + 1].replace(/[\s；;。]+$/, ''));
  return words.every(({ word }) => segments.has(keyOf(word))) ? segments : null;
}
