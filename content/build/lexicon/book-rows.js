// The rows of books and their items, shared by the services' tables and the guest library.
import { phraseId, stableId, wordId } from './ids.js';
import { SOURCE_LICENSE, SOURCE_NAME, SOURCE_VERSION } from './source-entries.js';

/** @typedef {import('./model.js').WordBook} WordBook */
/** @typedef {import('./model.js').PhraseBook} PhraseBook */

const SORT_ORDER_STEP = 10;

/** @param {number} position */
export function sortOrderAt(position) {
  return (position + 1) * SORT_ORDER_STEP;
}

/** @param {import('./model.js').WordLexicon} lexicon */
export function wordBookRows({ books, sourceSha256 }) {
  return books.map((book, position) => ({
    id: stableId('wordbook', book.code),
    code: book.code,
    name: book.name,
    source_name: SOURCE_NAME,
    source_version: SOURCE_VERSION,
    source_file_sha256: sourceSha256,
    source_count: book.keys.length,
    unique_count: book.keys.length,
    sort_order: sortOrderAt(position),
    is_active: true,
    content_license_status: SOURCE_LICENSE,
    metadata: { exam_scope: book.examScope },
  }));
}

/**
 * @param {WordBook} book
 * @param {(key: string) => import('./model.js').Word} wordOf
 */
export function wordItemRows(book, wordOf) {
  const bookId = stableId('wordbook', book.code);
  return book.keys.map(wordOf).map((word, position) => ({
    wordbook_id: bookId,
    wordbook_code: book.code,
    source_order: position + 1,
    word_id: wordId(word.key),
    word_key: word.key,
    lemma: word.lemma,
    normalized_lemma: word.key,
    lexical_type: 'word',
    raw_word: word.lemma,
    raw_meaning: word.meaning,
    ipa_us: word.ipaUs,
    ipa_uk: word.ipaUk,
  }));
}

/** @param {PhraseBook[]} books */
export function phraseBookRows(books) {
  return books.map((book, position) => ({
    id: stableId('phrase-book', book.code),
    code: book.code,
    name: book.name,
    exam: book.exam,
    level: book.level,
    source_count: book.keys.length,
    sort_order: sortOrderAt(position),
    source_file: book.sourceFile,
    is_active: true,
    learning_strategy: 'phrase_day0_three_pass',
  }));
}

/**
 * @param {PhraseBook} book
 * @param {(key: string) => import('./model.js').Phrase} phraseOf
 */
export function phraseItemRows(book, phraseOf) {
  return book.keys.map(phraseOf).map((phrase, position) => ({
    phrase_book_id: stableId('phrase-book', book.code),
    book_code: book.code,
    book_name: book.name,
    book_exam: book.exam,
    book_level: book.level,
    sequence: position + 1,
    phrase_id: phraseId(phrase.key),
    phrase_key: phrase.key,
    display: phrase.display,
    normalized: phrase.normalized,
    meaning_zh: phrase.meaning,
    source_page: null,
  }));
}
