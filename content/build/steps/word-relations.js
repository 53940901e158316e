import { uniqueBy } from '../collections.js';
import { ContentError } from '../content-error.js';
import { lessonRefFinder } from '../courses/lesson-refs.js';
import { readCourseModules } from '../courses/word-formation.js';
import { isStudyWord, readWords } from '../lexicon/model.js';
import { GLOSS_SEPARATOR, glossTermsOf, partOfSpeechOf } from '../lexicon/senses.js';
import { readWordNetEntries } from '../lexicon/wordnet.js';
import { readTsv } from '../readers.js';

/** @typedef {import('../lexicon/model.js').Word} Word */
/** @typedef {{ word: string, meaning: string, distinction: string }} Synonym */
/** @typedef {{ senseKey: string, partOfSpeech: string, meaning: string, items: Synonym[] }} SynonymGroup */
/** @typedef {{ parts: import('../courses/lesson-refs.js').WordPart[] }} Roots */
/**
 * @typedef {{ word: string, synonyms?: SynonymGroup[], roots?: Roots,
 *   confusions?: import('../relations/confusions.js').Confusion[] }} WrittenRelations
 */

/** Pairs that WordNet gives as synonyms but a learner should not take as such: school and shoal. */
const NOT_SYNONYMS_TABLE = 'content/relations/not-synonyms.tsv';
const WORDNET_SOURCE = { url: 'https://wordnet.princeton.edu/', title: 'WordNet 3.1' };
const SYNONYMS_PER_GROUP = 6;
/** The page refuses the whole file when an entry has another status. */
const REVIEW_STATUS = 'agent_checked';

/**
 * @param {Word} a
 * @param {Word} b
 */
function shareATranslation(a, b) {
  const [ofA, ofB] = [a, b].map((word) => [...glossTermsOf(word.senses), ...word.searchGlosses]);
  return ofA.some((term) => ofB.includes(term));
}

/**
 * Synonyms that WordNet and the Chinese meanings agree on. They have no distinction to show, but they keep a
 * question from offering two right answers.
 * @param {Word} word
 * @param {import('../lexicon/wordnet.js').WordNetEntry | undefined} entry
 * @param {Map<string, Word>} studyWords
 * @param {(other: string) => boolean} isUnlike whether a written table says that the other word is no synonym
 * @returns {SynonymGroup[]}
 */
function derivedSynonyms(word, entry, studyWords, isUnlike) {
  return word.senses.flatMap(({ label, glosses }) => {
    const pos = partOfSpeechOf(label);
    const items = (entry?.synonyms ?? [])
      .filter((sense) => sense.pos === pos)
      .flatMap((sense) => sense.words.flatMap((key) => studyWords.get(key) ?? []))
      .filter((other) => !word.variants.includes(other.key) && !isUnlike(other.key))
      .filter((other) => shareATranslation(word, other))
      .flatMap((other) => {
        const group = other.senses.find((sense) => partOfSpeechOf(sense.label) === pos);
        return group
          ? [{ word: other.key, meaning: group.glosses.join(GLOSS_SEPARATOR), distinction: '' }]
          : [];
      });
    const kept = uniqueBy(items, (item) => item.word).slice(0, SYNONYMS_PER_GROUP);
    const group = {
      senseKey: `${word.key}:${pos}`,
      partOfSpeech: pos,
      meaning: glosses.join(GLOSS_SEPARATOR),
    };
    return kept.length > 0 ? [{ ...group, items: kept }] : [];
  });
}

/**
 * @param {Map<string, Word>} studyWords
 * @returns {Map<string, Set<string>>} each word's words that are no synonyms of it, both ways
 */
function readNotSynonyms(studyWords) {
  /** @type {Map<string, Set<string>>} */
  const unlike = new Map();
  for (const { word, other, file, line } of readTsv(NOT_SYNONYMS_TABLE, ['word', 'other'])) {
    const unknown = [word, other].find((key) => !studyWords.has(key));
    if (unknown) throw new ContentError(file, line, `"${unknown}" is not a word of the books`);
    for (const [a, b] of [
      [word, other],
      [other, word],
    ])
      unlike.set(a, (unlike.get(a) ?? new Set()).add(b));
  }
  return unlike;
}

/**
 * One key per sense: a word's second and later groups of one part of speech are numbered.
 * @param {SynonymGroup[]} groups
 */
function keyedBySense(groups) {
  /** @type {Map<string, number>} */
  const seen = new Map();
  return groups.map((group) => {
    const count = (seen.get(group.senseKey) ?? 0) + 1;
    seen.set(group.senseKey, count);
    return count === 1 ? group : { ...group, senseKey: `${group.senseKey}:${count}` };
  });
}

/**
 * @param {WrittenRelations | undefined} earlier
 * @param {WrittenRelations} entry
 * @returns {WrittenRelations}
 */
function joinWritten(earlier, entry) {
  if (!earlier) return entry;
  /** @template T @param {T[] | undefined} a @param {T[] | undefined} b */
  const both = (a, b) => (a || b ? [...(a ?? []), ...(b ?? [])] : undefined);
  return {
    word: earlier.word,
    roots: earlier.roots ?? entry.roots,
    synonyms: both(earlier.synonyms, entry.synonyms),
    confusions: both(earlier.confusions, entry.confusions),
  };
}

/** @type {import('../runner.js').Step} */
export default {
  inputs: [NOT_SYNONYMS_TABLE],
  needs: ['words', 'wordnet', 'word-formation', 'written-relations'],
  run(context) {
    const wordNet = readWordNetEntries(context);
    const lessonRefsOf = lessonRefFinder(readCourseModules(context));
    const writtenList = /** @type {WrittenRelations[]} */ (context.readJson('work/written-relations.json'));
    // "British" may have a family where "british" has a confusable word: both belong to one entry.
    /** @type {Map<string, WrittenRelations>} */
    const written = new Map();
    for (const entry of writtenList) {
      const key = entry.word.toLowerCase();
      written.set(key, joinWritten(written.get(key), entry));
    }
    const { words } = readWords(context);
    const studyWords = new Map(words.filter(isStudyWord).map((word) => [word.key, word]));
    const notSynonyms = readNotSynonyms(studyWords);

    const entries = words.flatMap((word) => {
      const { synonyms: explained, roots, confusions } = written.get(word.key) ?? {};
      // A word that learners confuse with this one is the distractor most worth offering, never a synonym.
      /** @param {string} other */
      const isUnlike = (other) =>
        Boolean(notSynonyms.get(word.key)?.has(other) || confusions?.some((item) => item.word === other));
      const derived =
        explained || !isStudyWord(word)
          ? []
          : derivedSynonyms(word, wordNet.get(word.key), studyWords, isUnlike);
      if (!explained && !roots && !confusions && derived.length === 0) return [];
      return {
        word: word.key,
        synonyms: keyedBySense(explained ?? derived),
        roots: roots ? { ...roots, lessonRefs: lessonRefsOf(word.key, roots.parts) } : null,
        sources: derived.length > 0 ? [WORDNET_SOURCE] : [],
        reviewStatus: REVIEW_STATUS,
        ...(confusions && { confusions }),
      };
    });
    context.writeJson('pwa/Lumaquill_word_relations.json', { schemaVersion: '1.0', entries });
  },
};
