// The rows of the services' tables about phrases; lexicon-schema.sql describes the columns.
import { unique } from '../collections.js';
import { phraseBookRows, phraseItemRows, sortOrderAt } from './book-rows.js';
import { FormIndex } from './forms.js';
import { phraseId, wordId } from './ids.js';
import { isStudyWord, lookupByKey } from './model.js';
import { wordsOf } from './text.js';

/** @typedef {import('./model.js').Word} Word */

/** Hundreds of phrases hold these, and none of them says anything about the word. */
const FILLERS = new Set(['a', 'an', 'the', 'be', 'and', 'it', 'of', 'to', "one's", 'oneself']);
const PARTICLES = new Set(
  'about across along around as at away back by down for from in into off on out over through up with'.split(
    ' ',
  ),
);

/**
 * The words a phrase is a collocation of, each with its role. The primary one is the rarest that is no particle.
 * @param {string} phrase
 * @param {FormIndex} forms
 */
function componentsOf(phrase, forms) {
  const tokens = wordsOf(phrase).filter((token) => !FILLERS.has(token));
  const words = unique(tokens.flatMap((token) => forms.wordsFor(token).filter(isStudyWord).slice(0, 1)));
  const [primary] = words.filter((word) => !PARTICLES.has(word.key)).sort((a, b) => b.rank - a.rank);
  return words.map((word) => ({ word, isPrimary: word === primary }));
}

/**
 * @param {import('./model.js').PhraseLexicon} lexicon
 * @param {Word[]} words
 */
export function phraseTables({ phrases, books }, words) {
  const phraseOf = lookupByKey(phrases);
  const forms = new FormIndex(words);
  const itemsByBook = books.map((book) => phraseItemRows(book, phraseOf));
  const collocations = itemsByBook.flatMap((items, bookPosition) =>
    items.flatMap((item) =>
      componentsOf(item.normalized, forms).map(({ word, isPrimary }) => ({
        word_id: wordId(word.key),
        phrase_id: item.phrase_id,
        book_code: item.book_code,
        phrase_key: item.phrase_key,
        display: item.display,
        meaning_zh: item.meaning_zh,
        role: isPrimary ? 'primary' : 'component',
        role_rank: isPrimary ? 0 : 1,
        core_rank: item.book_level === 'core' ? 0 : 1,
        book_name: item.book_name,
        book_exam: item.book_exam,
        book_level: item.book_level,
        book_sort_order: sortOrderAt(bookPosition),
        item_sequence: item.sequence,
      })),
    ),
  );
  return {
    phrases: phrases.map(({ key, display, normalized, meaning }) => ({
      id: phraseId(key),
      phrase_key: key,
      display,
      normalized,
      meaning_zh: meaning,
    })),
    phrase_books: phraseBookRows(books),
    phrase_book_learning_items: itemsByBook.flat(),
    word_phrase_details: collocations,
  };
}
