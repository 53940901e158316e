// Chooses the lexicon's words and gives each its meaning.
import { unique } from '../collections.js';
import { ContentError } from '../content-error.js';
import { listFiles, readTsv } from '../readers.js';
import { parseMeaning } from './senses.js';
import { briefSenses, parseTranslation, selectSenses } from './source-meanings.js';
import { normalize } from './text.js';

/** @typedef {import('./model.js').SenseGroup} SenseGroup */
/** @typedef {import('./source-entries.js').SourceEntry} SourceEntry */
/** @typedef {import('./wordnet.js').WordNetEntry} WordNetEntry */
/** @typedef {Map<string, { lemma: string, senses: SenseGroup[] }>} Meanings */

/**
 * @typedef {object} Meant
 * @property {string} lemma
 * @property {SenseGroup[]} senses
 * @property {SenseGroup[]} brief
 * @property {SenseGroup[]} sourceSenses
 * @typedef {SourceEntry & Meant} Headword
 */

/** The search pack must stay under the host's limit of 32 MiB. */
const WORD_LIMIT = 27_000;
const DROPPED = '-';
/** The corpora skip compounds such as "T-shirt"; the easiest list that has one says how common it is. */
const ASSUMED_FREQUENCIES = [
  { tag: 'zk', frequency: 3000 },
  { tag: 'gk', frequency: 6000 },
  { tag: 'cet4', frequency: 8000 },
  { tag: 'cet6', frequency: 12_000 },
];
const UNKNOWN_FREQUENCY = 50_000;
/** The British corpus counts every Mr Smith as a "smith", so alone it cannot make a word common. */
const BEST_UNCONFIRMED_FREQUENCY = 15_000;

/**
 * @param {string} folder
 * @returns {Meanings}
 */
export function readMeanings(folder) {
  /** @type {Meanings} */
  const meanings = new Map();
  for (const row of listFiles(folder, '.tsv').flatMap((file) => readTsv(file, ['word', 'meaning']))) {
    const key = normalize(row.word);
    if (!/^[a-z][a-z.' -]*$/.test(key))
      throw new ContentError(row.file, row.line, `"${row.word}" is not a word`);
    if (meanings.has(key)) throw new ContentError(row.file, row.line, `"${row.word}" already has a meaning`);
    meanings.set(key, { lemma: row.word, senses: parseMeaning(row.meaning, row) });
  }
  return meanings;
}

/**
 * @param {string} key
 * @returns {SourceEntry}
 */
function blankEntry(key) {
  return {
    key,
    word: key,
    phonetic: '',
    translation: '',
    tags: [],
    frequency: 0,
    isContemporary: false,
    exchange: {},
  };
}

/**
 * Removes an entry and hands its place in the exam lists to another.
 * @param {Map<string, SourceEntry>} entries
 * @param {SourceEntry} entry
 * @param {SourceEntry} [heir]
 */
function fold(entries, entry, heir) {
  entries.delete(entry.key);
  if (heir) entries.set(heir.key, { ...heir, tags: unique([...heir.tags, ...entry.tags]) });
}

/**
 * @param {Map<string, SourceEntry>} entries
 * @param {string} file
 */
function applyCorrections(entries, file) {
  for (const { listed, meant, line } of readTsv(file, ['listed', 'meant'])) {
    const entry = entries.get(normalize(listed));
    const heir = entries.get(normalize(meant));
    if (!entry) throw new ContentError(file, line, `the source has no "${listed}"`);
    if (!heir && meant !== DROPPED) throw new ContentError(file, line, `the source has no "${meant}"`);
    fold(entries, entry, heir);
  }
}

/**
 * The exam lists hold forms such as "animals" beside "animal". A participle with senses of its own is a word.
 * @param {SourceEntry} entry
 */
function isMereInflection({ key, exchange, isContemporary, translation }) {
  if (isContemporary || !exchange[0] || normalize(exchange[0]) === key) return false;
  const isParticiple = /[ipd]/.test(exchange[1] ?? '');
  const hasOwnSense = parseTranslation(translation).some((group) => !group.label.startsWith('v'));
  return !(isParticiple && hasOwnSense);
}

/**
 * @param {SourceEntry} entry
 * @param {Meanings} meanings
 * @param {WordNetEntry | undefined} wordNetEntry
 * @returns {Headword}
 */
function withMeaning(entry, meanings, wordNetEntry) {
  const sourceSenses = parseTranslation(entry.translation);
  const written = meanings.get(entry.key);
  if (written) return { ...entry, ...written, brief: briefSenses(written.senses), sourceSenses };
  return {
    ...entry,
    lemma: entry.word,
    ...selectSenses(sourceSenses, wordNetEntry?.usage ?? {}),
    sourceSenses,
  };
}

/** @param {SourceEntry} entry */
function frequencyOf({ frequency, tags, isContemporary }) {
  if (isContemporary) return frequency;
  if (tags.length === 0) return Math.max(frequency || UNKNOWN_FREQUENCY, BEST_UNCONFIRMED_FREQUENCY);
  const assumed = ASSUMED_FREQUENCIES.find(({ tag }) => tags.includes(tag))?.frequency ?? UNKNOWN_FREQUENCY;
  return Math.min(frequency || UNKNOWN_FREQUENCY, assumed);
}

/**
 * Every word of the exam lists and of the hand-written meanings, then the most frequent others.
 * @param {object} sources
 * @param {SourceEntry[]} sources.entries
 * @param {Map<string, WordNetEntry>} sources.wordNet
 * @param {Meanings} sources.meanings
 * @param {string} sources.correctionsFile
 * @returns {{ headwords: Headword[], withoutMeaning: string[] }} the words most frequent first, and the exam
 *   words left out because the source has no usable meaning for them
 */
export function chooseHeadwords({ entries: sourceEntries, wordNet, meanings, correctionsFile }) {
  const entries = new Map(sourceEntries.map((entry) => [entry.key, entry]));
  for (const key of meanings.keys()) {
    if (!entries.has(key)) entries.set(key, blankEntry(key));
  }
  applyCorrections(entries, correctionsFile);
  for (const entry of entries.values()) {
    if (meanings.has(entry.key) || !isMereInflection(entry)) continue;
    const heir = entries.get(normalize(entry.exchange[0]));
    if (heir) fold(entries, entry, heir);
  }

  const isRequired = (/** @type {SourceEntry} */ entry) => entry.tags.length > 0 || meanings.has(entry.key);
  // The British corpus also ranks names and abbreviations, which WordNet does not write in lower case.
  const isOrdinary = (/** @type {SourceEntry} */ entry) =>
    /^[a-z][a-z-]{2,}$/.test(entry.key) && (wordNet.has(entry.key) || entry.isContemporary);
  const candidates = [...entries.values()]
    .filter((entry) => isRequired(entry) || isOrdinary(entry))
    .map((entry) => withMeaning(entry, meanings, wordNet.get(entry.key)))
    .sort((a, b) => frequencyOf(a) - frequencyOf(b) || (a.key < b.key ? -1 : 1));
  const usable = candidates.filter((word) => word.senses.length > 0);
  const room = WORD_LIMIT - usable.filter(isRequired).length;
  const extras = new Set(usable.filter((word) => !isRequired(word)).slice(0, room));
  return {
    headwords: usable.filter((word) => isRequired(word) || extras.has(word)),
    withoutMeaning: candidates
      .filter((word) => isRequired(word) && word.senses.length === 0)
      .map((word) => word.key),
  };
}
