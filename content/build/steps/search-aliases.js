// Chinese words that find an entry of the loaded book although its meaning does not contain them.
import { ContentError } from '../content-error.js';
import { isStudyWord, readPhrases, readWords } from '../lexicon/model.js';
import { glossTerm, partOfSpeechOf } from '../lexicon/senses.js';
import { SOURCE_FILE } from '../lexicon/source-entries.js';
import { parseTranslation } from '../lexicon/source-meanings.js';
import { hasChinese, normalize } from '../lexicon/text.js';
import { readTsv } from '../readers.js';

/** @typedef {import('../lexicon/model.js').Word} Word */
/** @typedef {[alias: string, type: string, target: string, weight: number, kind: string]} AliasRow */

export const COLLOQUIAL_TABLE = 'content/lexicon/colloquial-aliases.tsv';
export const REVIEWED_TABLE = 'content/lexicon/reviewed-aliases.tsv';

const BEST_WEIGHT = 0.98;
const LEAST_WEIGHT = 0.91;
const WEIGHT_STEP = 0.01;
/** A derived alias is never as sure as a written one; the better its evidence, the higher it starts. */
const DERIVED_WEIGHTS = { plain: 0.94, variant: 0.93, secondary: 0.92 };
const SEARCHABLE_TERM_PATTERN = /^\p{Script=Han}{2,4}$/u;
/** Glosses of these are fragments such as "从事于" (in) that a learner never types for the word. */
const FUNCTION_WORD_LABELS = new Set([
  'prep',
  'conj',
  'pron',
  'aux',
  'art',
  'det',
  'num',
  'int',
  'modal',
  'abbr',
]);
/** Characters that carry grammar, not sense, so two glosses sharing only these are not alike. */
const FUNCTION_CHARACTERS = new Set('的地得使令让被把对于之者其所以为了着过物性化人一个些某');
/** The shown meaning lists its first three senses; the next two are still main ones. */
const SHOWN_SENSES = 3;
const MAIN_SENSES = 5;

/** @param {string} term */
const coreOf = (term) => [...term].filter((character) => !FUNCTION_CHARACTERS.has(character)).join('');

/** @param {string} meaning */
function shownTermsOf(meaning) {
  return meaning.split('\n').flatMap((line) =>
    line
      .replace(/^[a-z]+\. /, '')
      .split('；')
      .map(glossTerm),
  );
}

/**
 * Whether a term shares a character of sense with the word's shown meaning: "刚刚" with "刚才" (just), but
 * not "面团布丁" with "饺子" (dumpling), which is another thing altogether.
 * @param {string} term
 * @param {Word} word
 */
function isNearShown(term, word) {
  return [...coreOf(term)].some((character) => word.meaning.includes(character));
}

/**
 * Whether a term is a rewording of a shown sense: "使烦恼" of "烦恼" (worry), "沙子" of "沙" (sand).
 * @param {string} term
 * @param {Word} word
 */
function isVariantOfShown(term, word) {
  const core = coreOf(term);
  return shownTermsOf(word.meaning)
    .map(coreOf)
    .some((shown) => {
      if (shown === '') return false;
      // A single character says too little to stand inside a longer term: "面" (face) is in "面包店".
      if (core.includes(shown)) return shown.length >= 2 || core.length <= shown.length + 1;
      return core.length >= 2 && shown.includes(core);
    });
}

/**
 * @typedef {object} Candidate
 * @property {string} term
 * @property {Word} word
 * @property {'sense' | 'source'} from the word's written senses, or only the source dictionary's
 * @property {number} line the position of its part of speech among the word's senses; -1 when it has none
 * @property {number} at its position on that line
 */

/**
 * Every unshown gloss of a word that a learner could type: the written senses beyond the shown meaning, then the
 * source's glosses of the parts of speech the word keeps.
 * @param {Word} word
 * @param {string} translation the source's meaning, empty when it has none
 * @returns {Candidate[]}
 */
function candidatesOf(word, translation) {
  const isSearchable = (/** @type {string} */ term) =>
    SEARCHABLE_TERM_PATTERN.test(term) && !word.meaning.includes(term);
  const written = word.senses.flatMap((group, line) =>
    group.glosses.map((gloss, at) => ({
      term: glossTerm(gloss),
      word,
      from: /** @type {const} */ ('sense'),
      line,
      at,
    })),
  );
  const partsOfSpeech = word.senses.map((group) => partOfSpeechOf(group.label));
  const writtenTerms = new Set(written.map((candidate) => candidate.term));
  const source = parseTranslation(translation).flatMap((group) => {
    const line = partsOfSpeech.indexOf(partOfSpeechOf(group.label));
    return group.glosses.map((gloss, at) => ({
      term: glossTerm(gloss),
      word,
      from: /** @type {const} */ ('source'),
      line,
      at,
    }));
  });
  return [...written, ...source.filter((candidate) => !writtenTerms.has(candidate.term))].filter(
    (candidate) => isSearchable(candidate.term),
  );
}

/**
 * The weight a candidate deserves, or 0 when it is too loose to keep.
 * @param {Candidate} candidate
 */
function derivedWeight({ term, word, from, line, at }) {
  if (from === 'sense' && line > 0) {
    // A part of speech that the shown meaning leaves out: its first senses are its main ones.
    return at <= 1 ? DERIVED_WEIGHTS.plain - at * WEIGHT_STEP : 0;
  }
  if (from === 'sense') {
    if (at >= MAIN_SENSES || !isNearShown(term, word)) return 0;
    return at === SHOWN_SENSES ? DERIVED_WEIGHTS.plain : DERIVED_WEIGHTS.variant;
  }
  // The source lists rare senses beside main ones; only a first gloss close to the shown meaning is safe.
  if (line < 0) return 0;
  if (at === 0 && isNearShown(term, word)) return DERIVED_WEIGHTS.variant;
  return at === 1 && isVariantOfShown(term, word) ? DERIVED_WEIGHTS.secondary : 0;
}

/**
 * The derived aliases, best weight for each pair of term and word. A term that another book word shows is left
 * out: the search finds that word through its meaning, and "说明" would add say, which has it only in passing.
 * @param {Word[]} words the book words, most frequent first
 * @param {(key: string) => string} translationOf
 * @returns {Map<string, { word: Word, weight: number }>} by term, a colon and word key
 */
function derivedAliases(words, translationOf) {
  /** @type {Map<string, Set<string>>} */
  const shownBy = new Map();
  for (const word of words) {
    for (const term of shownTermsOf(word.meaning))
      shownBy.set(term, (shownBy.get(term) ?? new Set()).add(word.key));
  }
  // A word's own gloss with a note in brackets, "排印（或打字）错误" (typo), is not found by the meaning search.
  const isShownElsewhere = (/** @type {Candidate} */ { term, word }) =>
    [...(shownBy.get(term) ?? [])].some((key) => key !== word.key);
  /** @type {Map<string, { word: Word, weight: number }>} */
  const derived = new Map();
  for (const word of words) {
    if (FUNCTION_WORD_LABELS.has(word.senses[0]?.label ?? '')) continue;
    for (const candidate of candidatesOf(word, translationOf(word.key))) {
      if (isShownElsewhere(candidate)) continue;
      const weight = derivedWeight(candidate);
      const pair = `${candidate.term}:${word.key}`;
      if (weight > (derived.get(pair)?.weight ?? 0)) derived.set(pair, { word, weight });
    }
  }
  return derived;
}

/**
 * @typedef {object} WrittenAlias
 * @property {string} alias
 * @property {string} entry the English word or phrase, as written
 * @property {number | 'drop'} weight
 * @property {'colloquial' | 'synonym'} kind
 * @property {string} file
 * @property {number} line
 */

/**
 * Every alias row, an alias's best target first. Written rows keep their weight; a derived row comes below them
 * and below the derived rows that outrank it, and is left out when that would put it under the least weight.
 * @param {object} sources
 * @param {Word[]} sources.words the book words, most frequent first
 * @param {Map<string, [type: string, target: string]>} sources.targets book words and phrases by normalised text
 * @param {(key: string) => string} sources.translationOf the source's meaning of a word
 * @param {WrittenAlias[]} sources.written the colloquial table, then the reviewed one
 * @returns {AliasRow[]}
 */
export function aliasRows({ words, targets, translationOf, written }) {
  const derived = derivedAliases(words, translationOf);
  /** @type {Map<string, AliasRow[]>} */
  const byAlias = new Map();
  /** @type {Set<string>} */
  const writtenPairs = new Set();
  const add = (/** @type {AliasRow} */ row) => byAlias.set(row[0], [...(byAlias.get(row[0]) ?? []), row]);
  for (const { alias, entry, weight, kind, file, line } of written) {
    const target = targets.get(normalize(entry));
    if (!hasChinese(alias)) throw new ContentError(file, line, 'the alias is not Chinese');
    if (!target) throw new ContentError(file, line, `no book holds "${entry}"`);
    const pair = `${alias}:${target[1]}`;
    if (writtenPairs.has(pair))
      throw new ContentError(file, line, `"${alias}" for "${entry}" is written already`);
    writtenPairs.add(pair);
    if (weight === 'drop') {
      if (derived.has(pair)) continue;
      const fault = `no rule makes "${alias}" an alias of "${entry}", so there is nothing to drop`;
      throw new ContentError(file, line, fault);
    }
    // Two rows of one weight would leave it to chance which of them the learner sees first.
    const rival = byAlias.get(alias)?.find((row) => row[3] === weight);
    if (rival)
      throw new ContentError(file, line, `"${alias}" gives ${rival[2]} the weight ${weight} already`);
    add([alias, ...target, weight, kind]);
  }
  const ranked = [...derived]
    .filter(([pair]) => !writtenPairs.has(pair))
    .map(([pair, { word, weight }]) => ({ term: pair.slice(0, pair.indexOf(':')), word, weight }))
    .sort((a, b) => b.weight - a.weight || a.word.rank - b.word.rank);
  for (const { term, word, weight } of ranked) {
    const lowest = Math.min(BEST_WEIGHT + WEIGHT_STEP, ...(byAlias.get(term) ?? []).map((row) => row[3]));
    const below = roundWeight(Math.min(weight, lowest - WEIGHT_STEP));
    if (below >= LEAST_WEIGHT) add([term, 'word', word.key, below, 'synonym']);
  }
  return [...byAlias.values()].flatMap((rows) => [...rows].sort((a, b) => b[3] - a[3]));
}

/** @param {number} weight */
const roundWeight = (weight) => Math.round(weight * 100) / 100;

/**
 * The weight of a reviewed row: "drop", or a number from the least to the best weight.
 * @param {string} text
 * @param {import('../readers.js').Place} place
 * @returns {number | 'drop'}
 */
function reviewedWeight(text, { file, line }) {
  if (text === 'drop') return text;
  const weight = Number(text);
  if (!/^0\.\d\d$/.test(text) || weight < LEAST_WEIGHT || weight > BEST_WEIGHT) {
    throw new ContentError(
      file,
      line,
      `"${text}" is neither "drop" nor a weight from ${LEAST_WEIGHT} to ${BEST_WEIGHT}`,
    );
  }
  return weight;
}

/**
 * The hand-written aliases: everyday Chinese, its entries best first, then the reviewed verdicts on derived ones.
 * @param {string} colloquialFile
 * @param {string} reviewedFile
 * @returns {WrittenAlias[]}
 */
export function readWrittenAliases(colloquialFile, reviewedFile) {
  const colloquial = readTsv(colloquialFile, ['alias', 'entries']).flatMap(({ alias, entries, file, line }) =>
    entries.split('|').map((entry, at) => ({
      alias,
      entry,
      weight: roundWeight(BEST_WEIGHT - at * WEIGHT_STEP),
      kind: /** @type {const} */ ('colloquial'),
      file,
      line,
    })),
  );
  const reviewed = readTsv(reviewedFile, ['alias', 'entry', 'verdict']).map(
    ({ alias, entry, verdict, file, line }) => ({
      alias,
      entry,
      weight: reviewedWeight(verdict, { file, line }),
      kind: /** @type {const} */ ('synonym'),
      file,
      line,
    }),
  );
  return [...colloquial, ...reviewed];
}

/** @type {import('../runner.js').Step} */
export default {
  inputs: [COLLOQUIAL_TABLE, REVIEWED_TABLE],
  needs: ['words', 'phrases', 'source-entries'],
  run(context) {
    const words = readWords(context).words.filter(isStudyWord);
    /** @type {Map<string, [string, string]>} */
    const targets = new Map(words.map((word) => [word.key, ['word', word.key]]));
    for (const phrase of readPhrases(context).phrases) targets.set(phrase.normalized, ['phrase', phrase.key]);
    const { entries } = /** @type {import('../lexicon/source-entries.js').Source} */ (
      context.readJson(SOURCE_FILE)
    );
    const translations = new Map(entries.map((entry) => [entry.key, entry.translation]));
    const rows = aliasRows({
      words,
      targets,
      translationOf: (key) => translations.get(key) ?? '',
      written: readWrittenAliases(COLLOQUIAL_TABLE, REVIEWED_TABLE),
    });
    context.writeJson('pwa/dictionary_search_alias_index.json', { schema_version: 1, entries: rows });
  },
};
