// The source lists nouns first whatever a word's main use, and mixes in names, abbreviations and trade jargon.
import { groupBy, uniqueBy } from '../collections.js';
import { glossTerm, partOfSpeechOf } from './senses.js';
import { hasChinese } from './text.js';

/** @typedef {import('./model.js').SenseGroup} SenseGroup */
/** @typedef {Partial<Record<string, number>>} Usage */

/** @type {Record<string, string>} */
const LABEL_SPELLINGS = { a: 'adj', ad: 'adv', interj: 'int', pl: 'n' };
const OPEN_CLASSES = ['noun', 'verb', 'adjective', 'adverb'];
const NAME_PATTERN = /人名|姓氏|地名|[男女]子名|[男女]名|商标名|\[网络\]/;
const GRAMMAR_NOTE_PATTERN = /[(（][^)）]*[a-z]{2}[^)）]*[)）]/gi;
const REGISTER_NOTE_PATTERN = /<[^>]*>|〈[^〉]*〉|\[[^\]]*\]|【[^】]*】/g;
const LONG_NOTE_PATTERN = /（[^）]*[、,，;；/][^）]*）|（[^）]{7,}）/g;
const LONGEST_GLOSS = 12;

const DICTIONARY_GLOSSES = 4;
/** How many senses each line of a book meaning shows. */
const BOOK_GLOSSES = [3, 2, 2];
/** A part of speech with less than this share of a word's uses is left to the dictionary. */
const MINOR_USE_SHARE = 0.1;
/** With fewer counted uses than this, a missing part of speech may be chance. */
const RELIABLE_USE_COUNT = 3;
/** After its first sense, the source likes to add that a fox is also "a cunning person". */
const EPITHET_PATTERN = /[的之]人$/;

/** @param {string} body */
function cleanGlosses(body) {
  const glosses = body
    .replace(GRAMMAR_NOTE_PATTERN, '')
    .replace(REGISTER_NOTE_PATTERN, '')
    .replaceAll('(', '（')
    .replaceAll(')', '）')
    .replace(LONG_NOTE_PATTERN, '')
    .replace(/\.{2,}|…+/g, '…')
    .split(/[,，;；、。]/)
    .map((gloss) => gloss.replace(/\s+/g, ''))
    .filter((gloss) => /^[\p{Script=Han}（）…\dA-Z]+$/u.test(gloss) && hasChinese(glossTerm(gloss)))
    .filter((gloss) => gloss.split('（').length === gloss.split('）').length);
  const short = glosses.filter(
    (gloss, at) => gloss.length <= LONGEST_GLOSS && (at === 0 || !EPITHET_PATTERN.test(gloss)),
  );
  return short.length > 0 ? short : glosses.slice(0, 1);
}

/**
 * Lines without a part of speech are the senses of a technical field, or notes such as "go的过去式".
 * @param {string} line
 * @returns {SenseGroup[]}
 */
function parseLine(line) {
  const [, written = '', body = ''] = line.trim().match(/^([a-z]+)\.\s*(?:&\s*[a-z]+\.)?(.*)$/) ?? [];
  const label = LABEL_SPELLINGS[written] ?? written;
  if (!partOfSpeechOf(label) || label === 'abbr' || NAME_PATTERN.test(body)) return [];
  const glosses = cleanGlosses(body);
  return glosses.length > 0 ? [{ label, glosses }] : [];
}

/**
 * Joins the transitive and intransitive lines of a verb, keeping the main sense of each near the front.
 * @param {SenseGroup[]} groups of one part of speech
 * @returns {SenseGroup}
 */
function mergeGroups([first, ...others]) {
  const isMixed = others.some((group) => group.label !== first.label);
  const leading = isMixed ? [...first.glosses.slice(0, 2), others[0].glosses[0]] : [];
  const glosses = [...leading, ...first.glosses, ...others.flatMap((group) => group.glosses)];
  return { label: isMixed ? 'v' : first.label, glosses: uniqueBy(glosses, glossTerm) };
}

/**
 * Every usable sense of a source translation, a group per part of speech.
 * @param {string} translation
 */
export function parseTranslation(translation) {
  const groups = translation.split('\n').flatMap(parseLine);
  return [...groupBy(groups, (group) => partOfSpeechOf(group.label)).values()].map(mergeGroups);
}

/**
 * Function words outrank everything. Where the corpus is silent, a word that can be an adjective mostly is one.
 * @param {SenseGroup} group
 * @param {Usage} usage
 */
function weightOf(group, usage) {
  const pos = partOfSpeechOf(group.label);
  if (pos === 'interjection') return -1;
  if (!OPEN_CLASSES.includes(pos)) return Number.MAX_SAFE_INTEGER;
  return (usage[pos] ?? -1) + (pos === 'adjective' ? 0.5 : 0);
}

/**
 * @param {SenseGroup[]} groups
 * @param {(line: number) => number} limitOf
 */
function trimGlosses(groups, limitOf) {
  return groups.map((group, line) => ({ ...group, glosses: group.glosses.slice(0, limitOf(line)) }));
}

/**
 * Orders the parts of speech by how often each is used, and cuts the meaning to size.
 * @param {SenseGroup[]} groups
 * @param {Usage} usage
 * @returns {{ senses: SenseGroup[], brief: SenseGroup[] }} for the dictionary, and for a word book
 */
export function selectSenses(groups, usage) {
  const [main, ...others] = [...groups].sort((a, b) => weightOf(b, usage) - weightOf(a, usage));
  if (!main) return { senses: [], brief: [] };
  const total = Object.values(usage).reduce((/** @type {number} */ sum, count = 0) => sum + count, 0);
  const isKnown = Object.keys(usage).length > 0;
  const isUsed = (/** @type {SenseGroup} */ group) =>
    weightOf(group, usage) >= Math.max(1, total * MINOR_USE_SHARE);
  // "To promise" beside "a promise" is worth showing even where the corpus did not meet it.
  const isSameIdea = (/** @type {SenseGroup} */ group) => main.glosses.slice(0, 2).includes(group.glosses[0]);
  const leastWeight = total >= RELIABLE_USE_COUNT ? 1 : 0;
  const attested = others.filter(
    (group) => !isKnown || isSameIdea(group) || weightOf(group, usage) >= leastWeight,
  );
  const common = attested.filter((group) => !isKnown || isUsed(group) || isSameIdea(group));
  return {
    senses: trimGlosses([main, ...attested], () => DICTIONARY_GLOSSES),
    brief: briefSenses([main, ...common]),
  };
}

/**
 * As much of a meaning as fits an answer button.
 * @param {SenseGroup[]} groups
 */
export function briefSenses(groups) {
  return trimGlosses(groups.slice(0, BOOK_GLOSSES.length), (line) => BOOK_GLOSSES[line]);
}
