import { readDataFile } from '../../lib/data-files.js';
import { errorDetails, errorMessage } from '../../lib/errors.js';
import { DEFAULT_BOOK_CODE } from '../../lib/settings.js';
import { sortBooks } from './books.js';

/** @import { Book } from './books.js' */
/** @typedef {'word' | 'phrase'} BookType */
/** @typedef {{ books: Book[], phraseBooks: Book[], wordVersion?: string | null, phraseVersion?: string | null }} Catalog */

export const GUEST_READ_FAILED = '词书读取失败，请重试';
const VERSION_FIELDS = [
  'content_version',
  'version',
  'version_value',
  'current_version',
  'vocabulary_content_version',
];
const NOT_FOUND = 404;

/**
 * The lists of official word and phrase books.
 * @param {App} app
 * @param {{ ttl: number }} options how long a cached catalogue is fresh
 */
export function createCatalog(app, { ttl }) {
  /** @type {Record<BookType, Book[]>} */
  let lists = { word: [], phrase: [] };
  /** @type {Record<BookType, string | null>} */
  let versions = { word: null, phrase: null };
  /** @type {Partial<Record<BookType, string>>} */
  let errors = {};

  /** @param {Catalog} catalog */
  function apply({ books, phraseBooks, wordVersion = null, phraseVersion = null }) {
    lists = { word: sortBooks(books), phrase: sortBooks(phraseBooks) };
    versions = { word: wordVersion, phrase: phraseVersion };

    const { library } = app.state;
    /** @type {(type: BookType, ...codes: string[]) => string} The first that exists, else the first book's. */
    const existing = (type, ...codes) =>
      codes.find((code) => lists[type].some((book) => book.code === code)) ??
      lists[type][0]?.code ??
      codes[0];
    library.selectedBookCode = existing('word', library.selectedBookCode, DEFAULT_BOOK_CODE);
    library.selectedPhraseBookCode = existing('phrase', library.selectedPhraseBookCode);
  }

  /**
   * Takes lists that were cached beside something else, unless better ones are known.
   * @param {Partial<Catalog>} cached
   */
  function fillIfEmpty({ books = [], phraseBooks = [] }) {
    if (!lists.word.length) lists.word = sortBooks(books);
    if (!lists.phrase.length) lists.phrase = sortBooks(phraseBooks);
  }

  /** @returns {Promise<Catalog>} */
  async function fetchCatalog() {
    const { cloud } = app;
    const [books, phraseBooks, wordRow, phraseRow] = await Promise.all([
      cloud.getPublishedWordbooks(),
      cloud
        .getPublishedPhraseBooks()
        .catch((error) => (errorDetails(error).status === NOT_FOUND ? [] : Promise.reject(error))),
      cloud.getVocabularyContentVersion(),
      cloud.getPhraseContentVersion(),
    ]);
    if (!books.length && !phraseBooks.length) throw new Error('没有可用的已发布词书');
    const rows = /** @type {Pick<Catalog, 'books' | 'phraseBooks'>} */ ({ books, phraseBooks });
    return { ...rows, wordVersion: versionOf(wordRow), phraseVersion: versionOf(phraseRow) };
  }

  /**
   * The catalogue, from the cache while that is fresh. It has books of `type`, or this fails.
   * @param {BookType} type
   * @param {boolean} [force]
   * @returns {Promise<Catalog>}
   */
  async function loadPublishedBookCatalog(type, force = false) {
    const { data, refresh, source } = await app.contentCache.load('catalog', fetchCatalog, { ttl, force });
    // A stale catalogue serves now; the refresh leaves a new one for the next load.
    const catalog = force && refresh ? (await refresh).data : data;
    const wanted = type === 'phrase' ? catalog.phraseBooks : catalog.books;
    if (!wanted?.length && !force && source !== 'network') return loadPublishedBookCatalog(type, true);
    if (!Array.isArray(catalog.books) || !Array.isArray(catalog.phraseBooks))
      throw new Error('词书目录数据不完整');
    if (!wanted.length) throw new Error(type === 'phrase' ? '没有可用的词组词书' : '没有可用的单词词书');
    return catalog;
  }

  /** @returns {Promise<Catalog>} */
  function loadGuestCatalog() {
    return readDataFile('guest-library/index.json', GUEST_READ_FAILED);
  }

  /**
   * Makes sure that the books of a type are listed. A failure is remembered for the book page, and thrown.
   * @param {BookType} type
   * @param {boolean} [force]
   */
  async function ensureBookCatalog(type, force = false) {
    if (!app.isGuestMode() && !app.getOwnerId()) throw new Error('请先登录');
    if (lists[type].length && !force) return;
    const isCurrent = app.fence();
    delete errors[type];
    try {
      const catalog = await (app.isGuestMode() ? loadGuestCatalog() : loadPublishedBookCatalog(type, force));
      if (isCurrent()) apply(catalog);
    } catch (error) {
      if (!isCurrent()) return;
      errors[type] = errorMessage(error, '词书目录加载失败');
      throw error;
    }
  }

  // The guest library has ids of its own, so no list may outlive a change of account.
  app.on.accountReset.add(() => {
    lists = { word: [], phrase: [] };
    versions = { word: null, phrase: null };
    errors = {};
  });

  return {
    apply,
    fillIfEmpty,
    loadPublishedBookCatalog,
    loadGuestCatalog,
    ensureBookCatalog,
    /** @param {BookType} type */
    books: (type) => lists[type],
    /** @param {BookType} type */
    contentVersion: (type) => versions[type],
    /** @param {BookType} type */
    errorFor: (type) => errors[type],
  };
}

/**
 * @param {Record<string, any> | null} row
 * @returns {string | null}
 */
function versionOf(row) {
  return VERSION_FIELDS.map((name) => row?.[name]).find(Boolean) ?? null;
}
