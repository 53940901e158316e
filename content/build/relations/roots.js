import { cellsOf, errorAt, readOutline } from '../outline.js';
import { readTsv } from '../readers.js';

/** @typedef {import('../outline.js').Line} Line */

/**
 * @typedef {object} Roots
 * @property {{ form: string, meaning: string }[]} parts
 * @property {string} meaning the literal sense, an arrow, and the present sense
 * @property {string} explanation
 * @property {{ word: string, meaning: string }[]} relatedWords
 * @property {{ categoryId: string, itemId: string }[]} lessonRefs
 */

const MAX_RELATED_WORDS = 8;
const SENSE_ARROW = '→';

/**
 * @param {string} file
 * @returns {Map<string, string>} spelling → meaning
 */
function readAffixes(file) {
  const affixes = new Map();
  for (const row of readTsv(file, ['spellings', 'meaning'])) {
    for (const spelling of row.spellings.split(' ')) {
      if (affixes.has(spelling)) throw errorAt(row, `"${spelling}" is already listed`);
      affixes.set(spelling, row.meaning);
    }
  }
  return affixes;
}

/**
 * @param {Line} line
 * @param {string[]} rootSpellings
 * @param {(name: string) => string | undefined} meaningOf
 */
function readMember(line, rootSpellings, meaningOf) {
  const [word, formula, meaning] = cellsOf(line, 3, ' ');
  const [, presentSense] = cellsOf({ ...line, text: meaning }, 2, SENSE_ARROW);
  const parts = formula.split('+').map((part) => {
    const [name, partMeaning = meaningOf(name)] = part.split('=');
    if (!partMeaning) throw errorAt(line, `"${name}" is neither this family's root nor an affix`);
    return { form: name.replace(/\d$/, ''), meaning: partMeaning };
  });
  const root = parts.find(({ form }) => rootSpellings.includes(form));
  if (!root) throw errorAt(line, `"${word}" lacks this family's root`);
  return { line, word, parts, root, meaning, presentSense };
}

/**
 * Whether a word in one of its own senses is what a root means, as book is 书: then the root is that word.
 * @param {string} rootMeaning such as "天，日"
 * @param {string[]} senses the word's own
 */
function meansTheRoot(rootMeaning, senses) {
  const parts = rootMeaning.split(/[，,；;、]/u).filter(Boolean);
  return parts.some((part) => senses.some((sense) => sense.includes(part) || part.includes(sense)));
}

/**
 * A family's root that is itself a word gets the family's words as its related words, but no equation.
 * @param {string} word
 * @param {{ rootMeaning: string, origin: string, kin: { word: string, presentSense: string }[] }} family
 * @returns {Roots}
 */
function rootWordEntry(word, { rootMeaning, origin, kin }) {
  return {
    parts: [{ form: word, meaning: rootMeaning }],
    meaning: rootMeaning,
    explanation: `词根 ${word} 意为“${rootMeaning}”，源自${origin}。`,
    relatedWords: kin
      .slice(0, MAX_RELATED_WORDS)
      .map((member) => ({ word: member.word, meaning: member.presentSense })),
    lessonRefs: [],
  };
}

/**
 * @param {string[]} familiesFiles
 * @param {string} affixesFile
 * @param {(spelling: string) => string[] | undefined} [sensesOf] the senses of the book word spelt so
 * @returns {Map<string, Roots>} by word
 */
export function readRoots(familiesFiles, affixesFile, sensesOf = () => undefined) {
  const affixes = readAffixes(affixesFile);
  /** @type {Map<string, Roots>} */
  const byWord = new Map();
  const sections = familiesFiles.flatMap((file) => readOutline(file).sections);
  const families = sections.map(({ heading, blocks }) => {
    const [spellings, rootMeaning, origin] = cellsOf(heading, 3);
    const rootSpellings = spellings.split(' ');
    /** @param {string} name */
    const meaningOf = (name) => (rootSpellings.includes(name) ? rootMeaning : affixes.get(name));
    const members = blocks.flat().map((line) => readMember(line, rootSpellings, meaningOf));
    // Several writers may each open a family of one root; its words are related all the same.
    return { rootKey: `${rootSpellings[0]}|${rootMeaning}`, rootSpellings, rootMeaning, origin, members };
  });
  /** @type {Map<string, typeof families[number]['members']>} */
  const membersOfRoot = new Map();
  for (const { rootKey, members } of families)
    membersOfRoot.set(rootKey, [...(membersOfRoot.get(rootKey) ?? []), ...members]);

  for (const { rootKey, rootMeaning, origin, members } of families) {
    const kin = [
      ...members,
      ...(membersOfRoot.get(rootKey) ?? []).filter((member) => !members.includes(member)),
    ];
    for (const { line, word, parts, root, meaning } of members) {
      if (byWord.has(word)) throw errorAt(line, `"${word}" is already listed`);
      const relatives = kin.filter((member) => member.word !== word).slice(0, MAX_RELATED_WORDS);
      byWord.set(word, {
        parts,
        meaning,
        explanation: `词根 ${root.form} 意为“${rootMeaning}”，源自${origin}。`,
        relatedWords: relatives.map((member) => ({ word: member.word, meaning: member.presentSense })),
        lessonRefs: [],
      });
    }
  }

  /** @type {Map<string, Map<string, Parameters<typeof rootWordEntry>[1]>>} by word, by root */
  const rootWords = new Map();
  for (const { rootKey, rootSpellings, rootMeaning, origin } of families) {
    for (const spelling of rootSpellings) {
      const senses = sensesOf(spelling);
      if (byWord.has(spelling) || !senses || !meansTheRoot(rootMeaning, senses)) continue;
      const roots = rootWords.get(spelling) ?? new Map();
      roots.set(rootKey, { rootMeaning, origin, kin: membersOfRoot.get(rootKey) ?? [] });
      rootWords.set(spelling, roots);
    }
  }
  // A word that two roots of other meanings could be is left to neither.
  for (const [word, roots] of rootWords) {
    if (roots.size === 1) byWord.set(word, rootWordEntry(word, [...roots.values()][0]));
  }
  return byWord;
}
