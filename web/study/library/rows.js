// Rows of the server or the guest library as study items.
import { officialBookDisplayName } from '../../lib/book-names.js';
import { displayIpa } from '../../lib/items.js';

/** @typedef {Record<string, any>} Row */
/** @typedef {{ id?: string, code?: string, name?: string, metadata?: Record<string, any> } | null} Fallback */

/**
 * @param {Row} row
 * @param {number} [index] its place in the list it came in
 * @param {Fallback} [book] for what the row does not say
 * @returns {StudyItem}
 */
export function wordStudyItemFromRow(row, index = 0, book = null) {
  const policies = [row.meaning_policy, book?.metadata?.meaning_policy];
  /** @type {StudyItem} */
  const item = {
    id: row.word_id,
    wordId: row.word_id,
    contentId: row.word_id,
    contentType: 'word',
    entityType: 'word',
    entryId: null,
    bookId: row.wordbook_id ?? book?.id ?? null,
    bookCode: row.book_code ?? row.wordbook_code ?? book?.code ?? '',
    bookName: officialBookDisplayName(row.book_name ?? book?.name),
    word: row.lemma || row.raw_word,
    rawWord: row.raw_word || row.lemma,
    normalizedLemma: row.normalized_lemma || row.word_key || row.lemma || row.raw_word,
    sourceMeaningOnly: policies.includes('source_verbatim') || Boolean(row.source_meaning_only),
    meaning: row.raw_meaning ?? '',
    example: '',
    exampleEn: row.exampleEn,
    exampleZh: row.exampleZh,
    exampleSource: row.exampleSource,
    collocations: [],
    ipaUs: displayIpa(row.ipa_us),
    ipaUk: displayIpa(row.ipa_uk),
    sourceOrder: row.source_order ?? index + 1,
    position: row.sequence_order ?? row.source_order ?? index + 1,
    sequenceKey: row.sequence_order == null ? null : 'family_near_source_v1',
  };
  // The rare senses are a script of the page; elsewhere a row keeps the book's own meaning.
  item.meaning = globalThis.LumaquillRareMeanings?.meaningOf(item, item.meaning) ?? item.meaning;
  return item;
}

/**
 * @param {Row} row
 * @param {number} [index]
 * @param {Fallback} [book]
 * @returns {StudyItem}
 */
export function phraseStudyItemFromRow(row, index = 0, book = null) {
  return {
    id: row.phrase_id,
    wordId: row.phrase_id,
    phraseId: row.phrase_id,
    contentId: row.phrase_id,
    contentType: 'phrase',
    entityType: 'phrase',
    entryId: null,
    phraseBookId: row.phrase_book_id ?? book?.id ?? null,
    bookCode: row.book_code ?? book?.code ?? '',
    bookName: officialBookDisplayName(row.book_name ?? book?.name),
    bookExam: row.book_exam,
    bookLevel: row.book_level,
    sourcePage: row.source_page || null,
    word: row.display,
    display: row.display,
    phrase: row.display,
    rawWord: row.display,
    normalizedLemma: row.normalized || row.phrase_key || row.display,
    phraseKey: row.phrase_key,
    meaning: row.meaning_zh ?? '',
    example: '',
    collocations: [],
    ipaUs: '',
    ipaUk: '',
    sourceOrder: row.sequence ?? index + 1,
    position: row.sequence ?? index + 1,
    sequenceKey: 'phrase_source_order_v1',
  };
}

/**
 * Rows without an id or a text are left out.
 * @param {'word' | 'phrase'} contentType
 * @param {readonly Row[]} rows
 * @param {Fallback} [book]
 */
export function studyItemsFromRows(contentType, rows, book) {
  const convert = contentType === 'phrase' ? phraseStudyItemFromRow : wordStudyItemFromRow;
  return rows.map((row, index) => convert(row, index, book)).filter((item) => item.id && item.word);
}
