// Every word and phrase as a search finds it, shared by the search pack and the services' own search.
import { unique } from '../collections.js';
import { otherFormsOf } from './forms.js';
import { formatMeaning, GLOSS_SEPARATOR, glossTerm, glossTermsOf } from './senses.js';
import { normalize } from './text.js';

/**
 * @typedef {object} DictionaryEntry
 * @property {ReturnType<typeof entryRow>} row
 * @property {string[]} senses
 * @property {string[]} aliases
 * @property {string[]} chineseTerms
 */

const DICTIONARY_LABEL = '澜羽词典';
/** Phrases have no counted frequency. They rank behind the everyday words, easiest book first. */
const FIRST_PHRASE_RANK = 3000;

/**
 * @param {number} position
 * @param {{ type: string, key: string, display: string, meaning: string, label: string, rank: number }} entry
 * @param {{ ipaUs: string, ipaUk: string }} sound
 */
function entryRow(position, { type, key, display, meaning, label, rank }, { ipaUs, ipaUk }) {
  return {
    entry_id: position + 1,
    content_type: type,
    target_key: key,
    display_text: display,
    normalized_text: normalize(display),
    meaning_zh: meaning,
    // Without its labels, a meaning can equal or start with what the learner typed.
    meaning_norm: normalize(meaning.replace(/[a-z]+\. /g, '')),
    ipa_us: ipaUs,
    ipa_uk: ipaUk,
    source_label: label,
    popularity_rank: rank,
  };
}

/**
 * @param {import('./model.js').WordLexicon} wordLexicon
 * @param {import('./model.js').PhraseLexicon} phraseLexicon
 * @returns {DictionaryEntry[]}
 */
export function dictionaryEntries({ words, books: wordBooks }, { phrases, books: phraseBooks }) {
  const wordBookNames = new Map(wordBooks.map((book) => [book.code, book.name]));
  const phraseBookNames = new Map(phraseBooks.flatMap((book) => book.keys.map((key) => [key, book.name])));

  const wordEntries = words.map((word, position) => {
    const label = wordBookNames.get(word.exams[0]) ?? DICTIONARY_LABEL;
    const meaning = formatMeaning(word.senses, GLOSS_SEPARATOR);
    const entry = { type: 'word', key: word.key, display: word.lemma, meaning, label, rank: word.rank };
    return {
      row: entryRow(position, entry, word),
      senses: word.senses.map((group) => formatMeaning([group])),
      aliases: otherFormsOf(word),
      chineseTerms: withoutParticles(glossTermsOf(word.senses)),
    };
  });
  const phraseEntries = phrases.map(({ key, display, meaning }, position) => {
    const label = phraseBookNames.get(key) ?? DICTIONARY_LABEL;
    const entry = { type: 'phrase', key, display, meaning, label, rank: FIRST_PHRASE_RANK + position };
    return {
      row: entryRow(words.length + position, entry, { ipaUs: '', ipaUk: '' }),
      senses: [meaning],
      aliases: [],
      chineseTerms: withoutParticles(meaning.split(GLOSS_SEPARATOR).map(glossTerm)),
    };
  });
  return [...wordEntries, ...phraseEntries];
}

/**
 * Adds "美丽" to "美丽的" and "满意" to "使满意", which is how people search.
 * @param {string[]} terms
 */
function withoutParticles(terms) {
  const bare = terms.map((term) => term.replace(/^使(?=..)|(?<=..)的$/g, ''));
  return unique([...terms, ...bare]).filter(Boolean);
}

/** @param {DictionaryEntry[]} entries */
export function englishTermRows(entries) {
  return entries.flatMap(({ row, aliases }) => [
    { entry_id: row.entry_id, term_norm: row.normalized_text, term_kind: 'headword' },
    ...aliases.map((alias) => ({ entry_id: row.entry_id, term_norm: alias, term_kind: 'lexical_alias' })),
  ]);
}

/** @param {DictionaryEntry[]} entries */
export function chineseTermRows(entries) {
  return entries.flatMap(({ row, chineseTerms }) =>
    chineseTerms.map((term) => ({ entry_id: row.entry_id, normalized_term: term })),
  );
}
