// The learner's favourites: their two pages, and the sheets that change them.
import { delegate } from '../lib/delegate.js';
import { markupText, paint } from '../lib/html.js';
import { libraryKeyOf } from '../lib/library-target.js';
import { closeOwnedModal, currentModal } from '../lib/modal.js';
import { BOOK_SHEET_KIND, createBookActions } from './book-actions.js';
import { createCollection } from './collection.js';
import { createExporting } from './exporting.js';
import { bookPage, favoritesPage, guestPage, unknownBookPage } from './pages.js';
import { createPicker } from './picker.js';
import { createStars } from './stars.js';

export { normalizePersonalWordbook, personalWordbookErrorMessage } from './books.js';

/** @import { Content } from '../lib/html.js' */
/** @import { PersonalWordbook, PersonalWordbookItem } from './books.js' */

/**
 * @typedef {Parameters<typeof createCollection>[0] & Parameters<typeof createStars>[0]
 *   & Parameters<typeof createExporting>[0] & Pick<App, 'root' | 'render' | 'screens' | 'navigateTo' | 'navigation'>} Services
 */

const BOOK_ROUTE = 'favorite-wordbook';

/**
 * @param {Services} services
 * @param {object} page
 * @param {() => Content} page.tabs
 * @param {() => boolean} page.isShowingWords the favourites page is open, and not on its other tab
 * @param {(favorite: PersonalWordbookItem) => unknown} page.openFavorite
 */
export function create(services, { tabs, isShowingWords, openFavorite }) {
  const { root, getState, getOwnerId, navigateTo, privateLibrary } = services;
  const collection = createCollection(services, showChange);
  const stars = createStars(services, collection.migrateOlderFavorites);
  const picker = createPicker(services, collection);
  const actions = createBookActions(services, collection);
  const exporting = createExporting(services, collection);
  /** @type {((book: PersonalWordbook, items: PersonalWordbookItem[]) => Content)[]} Other areas' buttons. */
  const bookControls = [];
  let painted = '';

  const openBookId = () => String(getState().ui.personalWordbookId);

  function showChange() {
    stars.repaintStars();
    picker.repaint();
    const isShowing = isShowingWords() || getState().route === BOOK_ROUTE;
    // Most answers of the service only confirm what is shown; the rest wait for a press under way to end.
    if (isShowing) services.screens.refresh();
    leaveMissingBook();
  }

  function isUpToDate() {
    return markupText(getState().route === BOOK_ROUTE ? bookMarkup() : favoritesMarkup()) === painted;
  }

  /** @param {Content} markup */
  function show(markup) {
    painted = markupText(markup);
    paint(root, markup);
  }

  function favoritesMarkup() {
    return getOwnerId() ? favoritesPage(collection.view(), tabs()) : guestPage(tabs());
  }

  function bookMarkup() {
    const book = collection.personalWordbookById(openBookId());
    if (!book) return unknownBookPage(collection.view().booksRead);
    const items = collection.itemsOf(book.id);
    const controls = bookControls.map((control) => control(book, items));
    return bookPage({ book, items, controls, read: collection.itemsRead(book.id) });
  }

  function renderPersonalWordbookDetail() {
    show(bookMarkup());
    queueMicrotask(leaveMissingBook);
  }

  /** Not by Back, which an open sheet would take for itself, leaving the learner on a book that is gone. */
  function leaveMissingBook() {
    const isGone =
      collection.view().booksRead.status === 'ready' && !collection.personalWordbookById(openBookId());
    if (!isGone || getState().route !== BOOK_ROUTE) return;
    const modal = currentModal();
    // The sheets of this page are all about its book, and would offer only changes that can no longer be made.
    if (modal?.dataset.modalKind === BOOK_SHEET_KIND) closeOwnedModal(modal);
    services.navigation.returnTo('favorites');
  }

  /** @param {string} route Starts the reads that a page needs, as it is entered. */
  async function enter(route) {
    if (route === 'favorites') await collection.preloadFavorites();
    if (route !== BOOK_ROUTE) return;
    const bookId = openBookId();
    await Promise.all([collection.preloadFavorites(), collection.loadPersonalWordbookItems(bookId)]);
    if (collection.itemsOf(bookId).length) await privateLibrary.prefetchFavoritePractice(bookId);
  }

  /** @param {PersonalWordbook} book */
  function openBook({ id }) {
    getState().ui.personalWordbookId = id;
    navigateTo(BOOK_ROUTE);
  }

  /** @type {(act: (book: PersonalWordbook) => unknown) => (control: HTMLElement) => unknown} */
  const onBook = (act) => (control) => {
    const book = collection.personalWordbookById(control.dataset.wordbookId);
    return book ? act(book) : services.toast('未找到这个单词本');
  };

  /** @type {(act: (favorite: PersonalWordbookItem) => unknown) => (control: HTMLElement) => unknown} */
  const onFavorite = (act) => (control) => {
    const { favorites } = collection.view();
    const favorite = favorites.find((other) => libraryKeyOf(other) === control.dataset.favoriteKey);
    return favorite && act(favorite);
  };

  /** @type {Record<string, (control: HTMLButtonElement) => unknown>} */
  const clicks = {
    'create-personal-wordbook': () => actions.showPersonalWordbookEditor(null, picker.waitingItem()),
    'open-personal-wordbook': onBook(openBook),
    'personal-wordbook-actions': onBook(actions.showPersonalWordbookActions),
    'rename-personal-wordbook': onBook(actions.showPersonalWordbookEditor),
    'set-default-personal-wordbook': onBook(actions.makeDefault),
    'confirm-delete-personal-wordbook': onBook(actions.showDeletePersonalWordbookConfirmation),
    'delete-personal-wordbook': onBook(actions.remove),
    'export-personal-wordbook': onBook(exporting.showPersonalWordbookExportActions),
    'create-wordbook-from-personal-wordbook': exporting.createWordbook,
    'add-word-to-personal-wordbook': onBook(({ id }) => picker.addTo(id)),
    'retry-personal-wordbooks': () => collection.preloadFavorites(true),
    'retry-personal-wordbook-items': () => collection.loadPersonalWordbookItems(openBookId(), true),
    'refresh-pack-favorites': () => collection.preloadFavorites(true),
    'open-personal-word': onFavorite(openFavorite),
    'open-pack-favorite': onFavorite(openFavorite),
    'remove-personal-word': onFavorite((favorite) => actions.removeWord(openBookId(), favorite)),
    'remove-pack-favorite': onFavorite(actions.removeEverywhere),
  };
  const bySelector = Object.entries(clicks).map(([action, handle]) => [`[data-action="${action}"]`, handle]);

  return {
    ...collection,
    ...stars,
    ...exporting,
    bookControls,
    enter,
    isUpToDate,
    renderFavorites: () => show(favoritesMarkup()),
    renderPersonalWordbookDetail,
    showAddToOtherPersonalWordbook: picker.show,
    closePicker: picker.close,
    handleClick: delegate(Object.fromEntries(bySelector)),
    handleSubmit: delegate({ '#personalWordbookForm': actions.submitName }),
    reset() {
      picker.close();
      collection.reset();
      stars.reset();
    },
  };
}
