// One whole book in local storage, so that start-up can install it without waiting for a database.
import { readJson, writeJson } from '../../lib/storage.js';

/**
 * @typedef {object} BookData
 * @property {'word' | 'phrase'} contentType
 * @property {string} bookCode
 * @property {string} sequenceMode
 * @property {import('./books.js').Book[]} books
 * @property {import('./books.js').Book[]} phraseBooks
 * @property {Record<string, any>[]} rows
 */

const KEY = 'lumaquill_vocab_cache_v1';

/**
 * Null unless the cache holds this very book.
 * @param {Pick<BookData, 'contentType' | 'bookCode' | 'sequenceMode'>} wanted
 * @returns {BookData & { contentVersion: string | null, savedAt: number } | null}
 */
export function readVocabularyCache({ contentType, bookCode, sequenceMode }) {
  const cached = readJson(localStorage, KEY);
  const sameBook = cached?.contentType === contentType && cached.bookCode === bookCode;
  return sameBook && cached.sequenceMode === sequenceMode && cached.rows?.length ? cached : null;
}

/**
 * A book that does not fit is simply not cached here.
 * @param {BookData} data
 * @param {string | null} contentVersion
 */
export function writeVocabularyCache(data, contentVersion) {
  dropVocabularyCache();
  writeJson(localStorage, KEY, { ...data, contentVersion, savedAt: Date.now() });
}

export function dropVocabularyCache() {
  localStorage.removeItem(KEY);
}
