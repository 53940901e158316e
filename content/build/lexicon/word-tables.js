// The rows of the services' tables about single words; lexicon-schema.sql describes the columns.
import { groupBy } from '../collections.js';
import { wordBookRows, wordItemRows } from './book-rows.js';
import { stableId, wordId } from './ids.js';
import { isStudyWord, lookupByKey } from './model.js';
import { GLOSS_SEPARATOR, partOfSpeechOf } from './senses.js';
import { SOURCE_LICENSE, SOURCE_VERSION } from './source-entries.js';

/** @typedef {import('./model.js').Word} Word */

const PRONUNCIATION_SOURCES = {
  lumaquill: { source_version: null, source_license: null, confidence: 1 },
  ecdict: { source_version: SOURCE_VERSION, source_license: SOURCE_LICENSE, confidence: 0.9 },
  cmudict: { source_version: '3.0.0', source_license: 'ISC', confidence: 0.9 },
  'espeak-ng': { source_version: null, source_license: null, confidence: 0.6 },
};
const RELATED_WORD_GLOSSES = 2;
const FAMILY_MEMBERS_SHOWN = 8;
const NEGATIVE_PREFIXES = ['un', 'in', 'im', 'il', 'ir', 'dis', 'non'];

/** @param {Word} word */
function mainPartOfSpeech(word) {
  return partOfSpeechOf(word.senses[0].label);
}

/** @param {Word} word */
function studyIdOf(word) {
  return isStudyWord(word) ? wordId(word.key) : null;
}

/**
 * @param {Word} word
 * @param {string} pos
 */
function shortMeaning(word, pos) {
  const group = word.senses.find(({ label }) => partOfSpeechOf(label) === pos) ?? word.senses[0];
  return group.glosses.slice(0, RELATED_WORD_GLOSSES).join(GLOSS_SEPARATOR);
}

/** @param {Word} word */
function wordRow(word) {
  return {
    id: wordId(word.key),
    lemma: word.lemma,
    normalized_lemma: word.key,
    lexical_type: 'word',
    part_of_speech: mainPartOfSpeech(word),
    meaning_zh: word.meaning,
    ipa_us: word.ipaUs,
    ipa_uk: word.ipaUk,
    frequency_rank: word.rank,
    exam_tags: word.exams,
  };
}

/** @param {Word} word */
function pronunciationRows(word) {
  return [...groupBy(word.pronunciations, ({ accent }) => accent).values()].flatMap((variants) =>
    variants.map(({ accent, ipa, partOfSpeech, source }, at) => ({
      word_id: wordId(word.key),
      accent,
      variant_no: at + 1,
      ipa,
      part_of_speech: partOfSpeech,
      is_primary: at === 0,
      source,
      ...PRONUNCIATION_SOURCES[source],
      verified: source === 'lumaquill',
    })),
  );
}

/** @param {Word} word */
function senseRows(word) {
  return word.senses.map(({ label, glosses }, at) => {
    const senseKey = `${word.key}:${partOfSpeechOf(label)}`;
    return {
      word_id: wordId(word.key),
      core_rank: at + 1,
      id: stableId('sense', senseKey),
      sense_key: senseKey,
      part_of_speech: partOfSpeechOf(label),
      meaning_zh: glosses.join(GLOSS_SEPARATOR),
      is_active: true,
    };
  });
}

/** @param {Word} word */
function inflectionRows(word) {
  return word.inflections.map(({ pos, type, text, irregular, confidence }) => ({
    word_id: wordId(word.key),
    form_type: type,
    form_text: text,
    pos,
    is_irregular: irregular,
    source: irregular ? 'dictionary' : 'deterministic_rule',
    confidence,
  }));
}

/**
 * @param {Word} word
 * @param {(key: string) => Word} wordOf
 */
function derivationRows(word, wordOf) {
  return word.derivations.map(({ key, pos }) => ({
    source_word_id: wordId(word.key),
    target_word: wordOf(key).lemma,
    target_word_id: studyIdOf(wordOf(key)),
    target_pos: pos,
    meaning_zh: shortMeaning(wordOf(key), pos),
    relation_type: 'derivation',
  }));
}

/**
 * The relatives that are not already among the word's derivations.
 * @param {Word} word
 * @param {Word[]} family
 * @param {(key: string) => Word} wordOf
 */
function familyRows(word, family, wordOf) {
  const listed = new Set([word.key, ...word.variants, ...word.derivations.map(({ key }) => key)]);
  const isNegation = (/** @type {string} */ key) =>
    NEGATIVE_PREFIXES.some((prefix) => key === prefix + word.key || word.key === prefix + key);
  const negations = word.antonyms.filter(isNegation).map(wordOf);
  const members = family.filter((member) => !listed.has(member.key) && !negations.includes(member));
  return [...negations, ...members].slice(0, FAMILY_MEMBERS_SHOWN).map((related) => ({
    word_id: wordId(word.key),
    related_word: related.lemma,
    related_word_id: studyIdOf(related),
    related_pos: mainPartOfSpeech(related),
    meaning_zh: shortMeaning(related, mainPartOfSpeech(related)),
    relation_type: negations.includes(related) ? 'antonym' : 'word_family',
  }));
}

/**
 * @param {import('./model.js').WordLexicon} lexicon
 * @param {import('./confusions.js').Confusion[]} confusions
 */
export function wordTables(lexicon, confusions) {
  const wordOf = lookupByKey(lexicon.words);
  const families = groupBy(lexicon.words, (word) => word.family);
  const words = lexicon.words.filter(isStudyWord);
  return {
    words: words.map(wordRow),
    wordbooks: wordBookRows(lexicon),
    wordbook_learning_items: lexicon.books
      .flatMap((book) => wordItemRows(book, wordOf))
      .map((row) => ({ ...row, is_primary: wordOf(row.word_key).exams[0] === row.wordbook_code })),
    word_pronunciations: words.flatMap(pronunciationRows),
    word_senses: words.flatMap(senseRows),
    word_inflections: words.flatMap(inflectionRows),
    word_derivation_details: words.flatMap((word) => derivationRows(word, wordOf)),
    word_family_details: words.flatMap((word) => familyRows(word, families.get(word.family) ?? [], wordOf)),
    word_confusions: confusions.map(({ target, candidate, weight, types, eligible }) => ({
      word_id: wordId(target),
      candidate_word_id: wordId(candidate),
      base_weight: weight,
      relation_types: types,
      distractor_eligible: eligible,
    })),
  };
}
