import { Signal } from '../../app/hooks.js';
import { keyOf, studyItemCacheKey } from '../../lib/items.js';
import { bookBadge, bookDisplayName } from './books.js';

const OWN_CODE_LENGTH = 12;

/**
 * The book that is being studied, and its items.
 * @param {App} app
 */
export function createCurrentBook(app) {
  /** Other items have been installed. */
  const changed = new Signal();
  /** @type {readonly StudyItem[]} */
  let items = [];
  /** @type {Map<string, StudyItem>} */
  let byIdentity = new Map();
  /** @type {Map<string, StudyItem>} */
  let byText = new Map();

  /** The active own word book. One that another account left active is none. */
  function ownBook() {
    const { library } = app.state;
    const { activeUserWordbookId: wordbookId, activeUserRevisionId: revisionId } = library;
    if (!wordbookId || library.activeUserOwnerId !== app.getOwnerId()) return null;
    return {
      wordbookId,
      revisionId,
      title: library.activeUserWordbookTitle,
      assignment: library.activeUserAssignment,
    };
  }

  /** @returns {string} */
  function selectedCode() {
    const { contentType, selectedBookCode, selectedPhraseBookCode } = app.state.library;
    return contentType === 'phrase' ? selectedPhraseBookCode : selectedBookCode;
  }

  /** @returns {import('./books.js').Book | null} The selected official book. */
  function currentBook() {
    return (
      app.catalog.books(app.state.library.contentType).find(({ code }) => code === selectedCode()) ?? null
    );
  }

  /** @returns {string} */
  function currentBookCode() {
    const own = ownBook();
    return own ? `user_${own.wordbookId.slice(0, OWN_CODE_LENGTH)}` : selectedCode();
  }

  /** @returns {string} */
  function currentBookTitle() {
    const [own, book] = [ownBook(), currentBook()];
    if (own) return own.title || '我的词书';
    return book ? bookDisplayName(book) : '当前词书';
  }

  /** @returns {string} */
  function currentBookBadge() {
    return ownBook() ? '自建' : bookBadge(currentBook() ?? { id: '', code: selectedCode(), name: '' });
  }

  /** @returns {string} A session built under another key belongs to another account, book or day. */
  function currentStudyContextKey() {
    const own = ownBook();
    const book = own
      ? ['user-wordbook', own.wordbookId, own.revisionId]
      : [app.state.library.contentType, currentBook()?.id ?? null, selectedCode()];
    return JSON.stringify([app.getOwnerId(), ...book, app.processedStudyDay()]);
  }

  /** @param {readonly StudyItem[]} next */
  function replaceItems(next) {
    items = next;
    byIdentity = new Map(next.map((item) => [studyItemCacheKey(item), item]));
    byText = new Map(next.map((item) => [keyOf(item.word), item]));
    changed.emit();
  }

  /**
   * Makes these the current items.
   * @param {readonly StudyItem[]} next
   * @param {{ keepPosition?: boolean }} [options]
   */
  function install(next, { keepPosition = false } = {}) {
    replaceItems(next);
    app.progress.reconcileProgressWithWords(next);
    if (!keepPosition) app.state.study.index = app.state.quick.page = 0;
    app.saveState();
    if (!app.isGuestMode()) app.studyItems.cacheStudyItems(next, true);
  }

  return {
    changed,
    ownBook,
    selectedCode,
    currentBook,
    currentBookCode,
    currentBookTitle,
    currentBookBadge,
    currentStudyContextKey,
    install,
    clear: () => replaceItems([]),
    words: () => items,
    /** @param {string} identity */
    itemByIdentity: (identity) => byIdentity.get(identity) ?? null,
    /** @param {string} text */
    itemByText: (text) => byText.get(keyOf(text)) ?? null,
  };
}
