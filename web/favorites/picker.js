import { find } from '../lib/dom.js';
import { warn } from '../lib/errors.js';
import { markupText, paint } from '../lib/html.js';
import { favoriteLibraryItem, libraryKeyOf } from '../lib/library-target.js';
import { closeOwnedModal, isOwnedModalCurrent, openModal } from '../lib/modal.js';
import { personalWordbookErrorMessage } from './books.js';
import { pickerList, pickerSheet } from './sheets.js';

/** @import { Row } from '../backend/library/types.js' */
/** @import { LibraryItem } from '../lib/library-target.js' */

/**
 * The sheet that puts a word into a chosen book.
 * @param {Pick<App, 'privateLibrary' | 'getOwnerId' | 'fence' | 'toast' | 'showGuestLoginPrompt'>} services
 * @param {import('./collection.js').Collection} collection
 */
export function createPicker({ privateLibrary, getOwnerId, fence, toast, showGuestLoginPrompt }, collection) {
  /** @type {{ modal: HTMLElement, target: LibraryItem, shown: string } | null} */
  let picker = null;

  const openPicker = () => (isOwnedModalCurrent(picker?.modal) ? picker : null);

  /** @param {Row} item */
  async function show(item) {
    if (!getOwnerId()) return showGuestLoginPrompt();
    const target = favoriteLibraryItem(item);
    const modal = openModal(pickerSheet(target.display_text), { kind: 'personal-wordbook' });
    picker = { modal, target, shown: '' };
    collection.restoreFavoriteSnapshot();
    const books = collection.loadPersonalWordbooks(true);
    repaint();
    await privateLibrary.getPersonalWordbookMemberships(target).catch(warn('Memberships could not be read'));
    await books;
    await collection.applyFavoriteChange();
  }

  function repaint() {
    const open = openPicker();
    if (!open) return;
    const { books, favorites, booksRead } = collection.view();
    const key = libraryKeyOf(open.target);
    const heldBy = favorites.find((favorite) => libraryKeyOf(favorite) === key)?.books ?? [];
    const list = pickerList(books, heldBy, booksRead);
    // A row that is replaced under a press would lose its click.
    if (markupText(list) === open.shown) return;
    open.shown = markupText(list);
    paint(find(open.modal, '[data-picker-books]'), list);
  }

  /** @param {string} bookId */
  async function addTo(bookId) {
    const open = openPicker();
    if (!open) return;
    const isCurrent = fence();
    try {
      await collection.migrateOlderFavorites();
      if (!isCurrent()) return;
      await privateLibrary.addWordToPersonalWordbook(open.target, bookId);
      closeOwnedModal(open.modal);
      toast('已加入单词本');
    } catch (error) {
      if (isCurrent()) toast(`收藏失败：${personalWordbookErrorMessage(error)}`);
    }
  }

  return {
    show,
    repaint,
    addTo,
    /** The word that waits for a book, while the sheet is open. */
    waitingItem: () => openPicker()?.target ?? null,
    close: () => closeOwnedModal(picker?.modal),
  };
}
