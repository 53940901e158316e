// The learner's books and favourites as the pages show them. They are always taken whole from the private
// library's cache, which has every local change in it, so a read only has to refresh that cache.
import { warn } from '../lib/errors.js';
import {
  normalizeItem,
  normalizePersonalWordbook,
  NOT_CONFIGURED,
  personalWordbookErrorMessage,
} from './books.js';
import { createFavoriteMarks } from './marks.js';

/** @import { PersonalWordbook, PersonalWordbookItem } from './books.js' */
/** @import { MarkServices } from './marks.js' */
/** @typedef {{ status: 'idle' | 'loading' | 'ready' | 'error', error: string, promise: Promise<void> | null }} Read */
/** @typedef {ReturnType<typeof createCollection>} Collection */

const PRELOAD_EVERY_MS = 30_000;

/** @returns {Read} */
const newRead = () => ({ status: 'idle', error: '', promise: null });

function newView() {
  return {
    books: /** @type {PersonalWordbook[]} */ ([]),
    favorites: /** @type {PersonalWordbookItem[]} */ ([]),
    /** The favourites have been read in full at least once on this device. */
    complete: false,
    booksRead: newRead(),
    favoritesRead: newRead(),
    itemsByBook: /** @type {Map<string, Read>} */ (new Map()),
    preloadedAt: 0,
  };
}

/**
 * @param {MarkServices & Pick<App, 'getOwnerId'>} services
 * @param {() => void} onChange
 */
export function createCollection(services, onChange) {
  const { privateLibrary, getOwnerId, fence } = services;
  const marks = createFavoriteMarks(services);
  let view = newView();

  /** Makes no request. */
  function restoreFavoriteSnapshot() {
    const snapshot = privateLibrary.favoriteSnapshot();
    if (!snapshot) return;
    view.books = snapshot.books.map(normalizePersonalWordbook);
    view.favorites = snapshot.favorites.filter((favorite) => favorite.is_favorite).map(normalizeItem);
    view.complete = snapshot.complete;
  }

  /** Shows what the library's cache holds now, and mirrors it into the marks. */
  async function applyFavoriteChange() {
    restoreFavoriteSnapshot();
    onChange();
    await marks.mirror().catch(warn('Favorite marks could not be updated'));
  }

  /**
   * Shows the cache, then refreshes it. Never rejects: a failure is in `read`, and the lists stay as they were.
   * @param {Read} read
   * @param {boolean} force
   * @param {() => Promise<unknown>} refresh
   */
  async function run(read, force, refresh) {
    if (!getOwnerId()) return;
    if (force || ['idle', 'error'].includes(read.status)) {
      const isSameAccount = fence();
      /** @type {(outcome: Partial<Read>) => Promise<void> | undefined} */
      const finish = (outcome) => {
        if (read.promise !== promise || !isSameAccount()) return;
        Object.assign(read, outcome);
        return applyFavoriteChange();
      };
      const promise = cachedThenFresh(refresh).then(
        () => finish({ status: 'ready' }),
        (error) => finish({ status: 'error', error: personalWordbookErrorMessage(error) }),
      );
      Object.assign(read, { status: 'loading', error: '', promise });
    }
    await read.promise;
  }

  /** @param {() => Promise<unknown>} refresh */
  async function cachedThenFresh(refresh) {
    if (!privateLibrary.configured()) throw new Error(NOT_CONFIGURED);
    await privateLibrary.ready();
    restoreFavoriteSnapshot();
    onChange();
    await marks.migrate();
    await refresh();
  }

  /** @param {boolean} [force] */
  function loadPersonalWordbooks(force = false) {
    return run(view.booksRead, force, () => privateLibrary.listPersonalWordbooks({ catalogOnly: true }));
  }

  /** @param {boolean} [force] */
  function loadPrivateFavorites(force = false) {
    return run(view.favoritesRead, force, () => privateLibrary.getAllFavorites({ force }));
  }

  /**
   * @param {string} bookId
   * @param {boolean} [force]
   */
  function loadPersonalWordbookItems(bookId, force = false) {
    return run(itemsRead(bookId), force, () => privateLibrary.getPersonalWordbookItems(bookId, { force }));
  }

  /** @param {string} bookId */
  function itemsRead(bookId) {
    const read = view.itemsByBook.get(bookId) ?? newRead();
    view.itemsByBook.set(bookId, read);
    return read;
  }

  /** @param {boolean} [force] */
  async function preloadFavorites(force = false) {
    if (!getOwnerId() || (!force && Date.now() - view.preloadedAt < PRELOAD_EVERY_MS)) return;
    view.preloadedAt = Date.now();
    await Promise.all([loadPersonalWordbooks(true), loadPrivateFavorites(true)]);
  }

  return {
    view: () => view,
    itemsRead,
    restoreFavoriteSnapshot,
    applyFavoriteChange,
    loadPersonalWordbooks,
    loadPrivateFavorites,
    loadPersonalWordbookItems,
    preloadFavorites,
    migrateOlderFavorites: marks.migrate,
    /** @param {string | null | undefined} id */
    personalWordbookById: (id) => view.books.find((book) => book.id === id) ?? null,
    /** @param {string} bookId */
    itemsOf(bookId) {
      const held = view.favorites.filter(({ books }) => books.includes(bookId));
      return privateLibrary.sortFavoriteItems(held, bookId);
    },
    reset() {
      view = newView();
      marks.reset();
    },
  };
}
