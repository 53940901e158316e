import { groupBy } from '../collections.js';
import { ContentError } from '../content-error.js';
import { readTsv } from '../readers.js';

/** @typedef {{ key: string, tags: string[], family: string, variants: string[] }} Listed */

/** Whoever sits a later exam already knows the words of this list. */
const BASIC_TAG = 'zk';

/**
 * @param {Listed[]} words most frequent first
 * @returns {Listed[]} each family at the place of its most frequent member
 */
function withFamiliesTogether(words) {
  return [...groupBy(words, (word) => word.family).values()].flat();
}

/**
 * @param {Listed[]} words
 * @returns {Listed[]} without "colour" when "color" came before it
 */
function withOneSpelling(words) {
  const taken = new Set();
  return words.filter((word) => {
    if (word.variants.some((variant) => taken.has(variant))) return false;
    taken.add(word.key);
    return true;
  });
}

/**
 * The source's lists leave out much of what earlier exams cover ("go" is not in its CET-4 list), so a book also
 * takes the lists it builds on. Those words and the basic ones close the book: it opens with the common words
 * of its own level, not with "the" and "be".
 * @param {Listed[]} words most frequent first
 * @param {string} tag
 * @param {string[]} earlierTags
 */
export function bookOrder(words, tag, earlierTags) {
  const held = words.filter((word) => [tag, ...earlierTags].some((name) => word.tags.includes(name)));
  const isBasic = (/** @type {Listed} */ word) => tag !== BASIC_TAG && word.tags.includes(BASIC_TAG);
  const sections = [
    held.filter((word) => !isBasic(word) && word.tags.includes(tag)),
    held.filter((word) => !isBasic(word) && !word.tags.includes(tag)),
    held.filter(isBasic),
  ];
  return withOneSpelling(sections.flatMap(withFamiliesTogether)).map((word) => word.key);
}

/**
 * @param {string} file
 * @param {Listed[]} words most frequent first
 * @returns {import('./model.js').WordBook[]}
 */
export function buildWordBooks(file, words) {
  const rows = readTsv(file, ['code', 'name', 'examScope', 'tag', 'buildsOn'], { optional: ['buildsOn'] });
  const knownTags = new Set(words.flatMap((word) => word.tags));
  return rows.map(({ code, name, examScope, tag, buildsOn, line }) => {
    const earlierTags = buildsOn.split(' ').filter(Boolean);
    const unknown = [tag, ...earlierTags].find((listed) => !knownTags.has(listed));
    if (unknown) throw new ContentError(file, line, `the source has no list "${unknown}"`);
    return { code, name, examScope, keys: bookOrder(words, tag, earlierTags) };
  });
}
