import { createRequestCounter } from '../../lib/async.js';
import { readDataFile } from '../../lib/data-files.js';
import { errorMessage, warn } from '../../lib/errors.js';
import { GUEST_READ_FAILED } from './catalog.js';
import { studyItemsFromRows } from './rows.js';
import { dropVocabularyCache, readVocabularyCache, writeVocabularyCache } from './vocabulary-cache.js';

/** @import { BookData } from './vocabulary-cache.js' */

/**
 * @typedef {object} OwnBookSource How the word-book area supplies the active own word book.
 * @property {() => StudyItem[] | null} cachedItems what start-up can install at once
 * @property {(isCurrent: () => boolean) => Promise<void>} restore reads it again and installs it, or throws
 */

/**
 * Loads the current book: from the server through the content cache, from the guest library, or from the
 * learner's own word books.
 * @param {App} app
 * @param {{ bookKey: (type: string, code: string, sequence?: string) => string }} options
 */
export function createLibrary(app, { bookKey }) {
  const loads = createRequestCounter();
  const selections = createRequestCounter();
  /** @type {{ status: 'idle' | 'loading' | 'ready' | 'error', error: string, cacheState: '' | 'cached' | 'fresh' | 'refreshing' | 'offline' }} */
  const condition = { status: 'idle', error: '', cacheState: '' };
  /** @type {{ key: string, signature: () => string } | null} What the current items were made from. */
  let installed = null;
  /** @type {OwnBookSource | null} */
  let ownBooks = null;

  function selection() {
    const { contentType } = app.state.library;
    const sequenceMode = contentType === 'phrase' ? 'source' : app.state.settings.sequenceMode;
    return { contentType, bookCode: app.book.selectedCode(), sequenceMode };
  }

  /** @returns {string} */
  function currentKey() {
    const own = app.book.ownBook();
    const { contentType, bookCode, sequenceMode } = selection();
    return own ? `own:${own.wordbookId}:${own.revisionId}` : bookKey(contentType, bookCode, sequenceMode);
  }

  /**
   * Makes items the current book's and the library ready.
   * @param {readonly StudyItem[]} items
   * @param {typeof condition.cacheState} [cacheState]
   * @param {() => string} [signature]
   */
  function installItems(items, cacheState = 'fresh', signature = () => '') {
    const key = currentKey();
    const keepPosition = !installed || installed.key === key;
    installed = { key, signature };
    Object.assign(condition, { status: 'ready', error: '', cacheState });
    app.book.install(items, { keepPosition });
  }

  /**
   * False when these very rows are installed already.
   * @param {BookData} data
   * @param {string | null} contentVersion
   * @param {typeof condition.cacheState} cacheState
   */
  function installRows(data, contentVersion, cacheState) {
    app.catalog.fillIfEmpty(data);
    const book = app.book.currentBook();
    const signature = signatureOf([currentKey(), contentVersion, book?.metadata], data.rows);
    if (installed && installed.signature() === signature()) {
      Object.assign(condition, { status: 'ready', error: '', cacheState });
      return false;
    }
    installItems(studyItemsFromRows(data.contentType, data.rows, book), cacheState, signature);
    return true;
  }

  /** Installs the current book synchronously if local storage has it. */
  function hydrateLibraryFromCache() {
    if (app.book.ownBook()) {
      const items = ownBooks?.cachedItems();
      if (items?.length) installItems(items, 'cached');
      return Boolean(items?.length);
    }
    const cached = readVocabularyCache(selection());
    if (cached) installRows(cached, cached.contentVersion, 'cached');
    return Boolean(cached);
  }

  /**
   * Rejects only when it leaves no usable book.
   * @param {boolean} [force] also when a book is ready
   * @param {{ refresh?: boolean, waitForRefresh?: boolean }} [options] `refresh` asks the server whatever is cached
   */
  async function loadLibrary(force = false, { refresh = false, waitForRefresh = false } = {}) {
    if (!app.getOwnerId() && !app.isGuestMode()) return;
    if (condition.status === 'ready' && !force) return;
    const [isLatest, sameAccount] = [loads.begin(), app.fence()];
    const isCurrent = () => isLatest() && sameAccount();
    if (installed?.key !== currentKey()) condition.status = 'loading';

    /** @param {unknown} error */
    const failed = (error) => isCurrent() && fail(error);
    if (app.isGuestMode()) {
      await loadGuestBook(isCurrent).catch(failed);
    } else if (app.book.ownBook()) {
      await ownBooks?.restore(isCurrent).catch(failed);
      if (isCurrent()) repaint();
    } else {
      const usable = await applyCachedBook(isCurrent);
      if (!isCurrent()) return;
      const synchronised = synchronise(refresh, isCurrent).catch(failed);
      if (usable && !waitForRefresh) synchronised.catch(warn('Wordbook data refresh failed'));
      else await synchronised;
    }
  }

  /** @param {unknown} error */
  function fail(error) {
    const usable = installed?.key === currentKey();
    if (usable) {
      condition.cacheState = 'offline';
    } else {
      unload();
      Object.assign(condition, { status: 'error', error: errorMessage(error, '词书加载失败') });
    }
    repaint();
    if (!usable) throw error;
  }

  function unload() {
    installed = null;
    Object.assign(condition, { status: 'idle', error: '', cacheState: '' });
    app.book.clear();
  }

  /** A book that arrives late must not take the learner's place on a screen away. */
  function repaint() {
    app.screens.refresh();
  }

  /** @param {() => boolean} isCurrent */
  async function loadGuestBook(isCurrent) {
    const catalog = await app.catalog.loadGuestCatalog();
    if (!isCurrent()) return;
    app.catalog.apply(catalog);
    if (!app.book.currentBook()) throw new Error('当前词书没有可用内容');
    const { contentType, bookCode } = selection();
    const data = await readDataFile(
      `guest-library/${contentType}-${encodeURIComponent(bookCode)}.json`,
      GUEST_READ_FAILED,
    );
    if (isCurrent() && installRows(data, data.contentVersion, 'cached')) repaint();
  }

  /** @param {() => boolean} isCurrent */
  async function applyCachedBook(isCurrent) {
    const key = currentKey();
    let record = await app.contentCache.peek(key);
    const older = !record && readVocabularyCache(selection());
    if (older) {
      const { contentVersion: version, savedAt: cachedAt, ...data } = older;
      await app.contentCache.seed(key, data, { version, cachedAt });
      record = await app.contentCache.peek(key);
    }
    if (record && isCurrent()) applyRecord(record, 'cached');
    return installed?.key === key;
  }

  /**
   * @param {{ cacheKey: string, contentVersion: string | null, data: BookData }} record
   * @param {typeof condition.cacheState} cacheState
   */
  function applyRecord({ cacheKey, contentVersion, data }, cacheState) {
    if (cacheKey !== currentKey() || !data.rows?.length || !installRows(data, contentVersion, cacheState))
      return;
    writeVocabularyCache(data, contentVersion);
    repaint();
  }

  /**
   * @param {boolean} force
   * @param {() => boolean} isCurrent
   */
  async function synchronise(force, isCurrent) {
    const catalog = await app.catalog.loadPublishedBookCatalog(app.state.library.contentType, force);
    if (!isCurrent()) return;
    app.catalog.apply(catalog);
    const [wanted, book] = [selection(), app.book.currentBook()];
    const isPhrases = wanted.contentType === 'phrase';
    if (!book) throw new Error(isPhrases ? '当前词组词书不可用' : '当前单词词书不可用');

    /** @returns {Promise<BookData>} */
    async function fetchBook() {
      const { cloud } = app;
      const rows = await (isPhrases
        ? cloud.getPhraseBookEntries(book)
        : cloud.getWordbookEntries(book, wanted.sequenceMode));
      if (!rows.length) throw new Error('当前词书没有可用词条');
      return { ...wanted, books: catalog.books, phraseBooks: catalog.phraseBooks, rows };
    }

    const version = app.catalog.contentVersion(wanted.contentType);
    const { refresh, source, ...record } = await app.contentCache.load(currentKey(), fetchBook, {
      version,
      force,
    });
    if (isCurrent()) applyRecord(record, refresh ? 'refreshing' : source === 'network' ? 'fresh' : 'cached');
    const refreshed = await refresh;
    if (refreshed && isCurrent()) applyRecord(refreshed, 'fresh');
  }

  /**
   * Makes an official book the current one and opens its list.
   * @param {'word' | 'phrase'} contentType
   * @param {string} code
   */
  async function selectStudyBook(contentType, code) {
    const books = app.catalog.books(contentType);
    if (books.length && !books.some((book) => book.code === code)) return;
    chooseBook(contentType, code);
    const [isLatest, sameAccount] = [selections.begin(), app.fence()];
    try {
      await loadLibrary(true);
      if (isLatest() && sameAccount()) app.navigateTo('quick');
    } catch (error) {
      if (isLatest() && sameAccount()) app.toast(`词书加载失败：${errorMessage(error)}`);
    }
  }

  /**
   * Records the choice of an official book, without loading it.
   * @param {'word' | 'phrase'} contentType
   * @param {string} code
   */
  function chooseBook(contentType, code) {
    const { library, settings, quick, study } = app.state;
    deactivateOwnBook();
    // A new book starts in the learning order, whatever order the last one was read in.
    Object.assign(library, { contentType, wordbookSection: 'official', sequenceMode: 'smart' });
    Object.assign(quick, { search: '', page: 0 });
    Object.assign(study, { session: null, question: null, feedback: null, undo: null, phase: 'QUESTION' });
    if (contentType === 'phrase') {
      library.selectedPhraseBookCode = code;
      app.saveState();
    } else {
      library.selectedBookCode = settings.selectedBookCode = code;
      settings.sequenceMode = 'smart';
      app.saveSettings();
    }
  }

  function deactivateOwnBook() {
    const active = Object.keys(app.state.library).filter((name) => name.startsWith('activeUser'));
    Object.assign(app.state.library, Object.fromEntries(active.map((name) => [name, null])));
  }

  app.on.accountReset.add(() => {
    loads.invalidate();
    unload();
  });
  app.on.navigating.add(({ from, to }) => from !== to && selections.invalidate());
  app.persistence.storageFull.add(dropVocabularyCache);

  return {
    /** @type {Readonly<typeof condition>} */
    condition,
    isReady: () => condition.status === 'ready',
    loadLibrary,
    hydrateLibraryFromCache,
    installItems,
    unload,
    cancelLoads: loads.invalidate,
    chooseBook,
    deactivateOwnBook,
    /** @param {string} code */
    selectWordbook: (code) => selectStudyBook('word', code),
    /** @param {string} code */
    selectPhraseBook: (code) => selectStudyBook('phrase', code),
    /** @param {OwnBookSource} source */
    setOwnBookSource(source) {
      ownBooks = source;
    },
  };
}

/**
 * What a book's rows are compared by. The rows are written out only when a later copy is compared with them,
 * since the first install, at start, has nothing to compare with and a whole book takes a while to serialise.
 * @param {unknown[]} context written out at once, as it may change later
 * @param {unknown} rows
 */
function signatureOf(context, rows) {
  const head = JSON.stringify(context);
  /** @type {unknown} Let go of once written out: a whole book's rows and their text are megabytes. */
  let source = rows;
  /** @type {string | undefined} */
  let whole;
  return () => {
    if (whole === undefined) [whole, source] = [`${head}${digestOf(JSON.stringify(source))}`, null];
    return whole;
  };
}

/**
 * The length of a text and a 53-bit digest of it: two different books that agree in both are not to be met.
 * @param {string} text
 */
function digestOf(text) {
  let [first, second] = [0xdeadbeef, 0x41c6ce57];
  for (let index = 0; index < text.length; index++) {
    const code = text.charCodeAt(index);
    first = Math.imul(first ^ code, 2654435761);
    second = Math.imul(second ^ code, 1597334677);
  }
  first = Math.imul(first ^ (first >>> 16), 2246822507) ^ Math.imul(second ^ (second >>> 13), 3266489909);
  second = Math.imul(second ^ (second >>> 16), 2246822507) ^ Math.imul(first ^ (first >>> 13), 3266489909);
  return `${text.length}:${(4294967296 * (2097151 & second) + (first >>> 0)).toString(36)}`;
}
