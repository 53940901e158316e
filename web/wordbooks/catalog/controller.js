// The lists of own and assigned word books on the book page, and the page of one book.
import { Signal } from '../../app/hooks.js';
import { paint } from '../../lib/html.js';
import { ownWordbookLabel, userWordbookRevisionId } from '../../lib/user-wordbooks.js';
import { createBookList } from './book-list.js';
import { createCorrections } from './corrections.js';
import { detailView, missingBookView } from './detail-view.js';
import { assignedBooksView, creationButtons, ownBooksView } from './list-view.js';
import { createOpenBook } from './open-book.js';
import { createRevisions } from './revisions.js';

/** @import { Content } from '../../lib/html.js' */

/** @param {{ app: App, model: WordbookModel }} options */
export function create({ app, model }) {
  const revisions = createRevisions(app, model);
  const bookList = createBookList(app, { changed: repaint, finished: endWaitForBook });
  const openBook = createOpenBook(app, revisions, repaint);
  const { catalog, loadUserWordbookCatalog, userWordbookById } = bookList;
  /** @type {((book: UserWordbook, items: readonly StudyItem[]) => Content)[]} What other areas show on a book's page. */
  const detailBlocks = [];
  let waitingForBook = false;

  function repaint() {
    if (['books', 'user-wordbook'].includes(app.state.route)) app.render();
  }

  /** The page of a book that is not in the list waits for as long as the list may still bring it. */
  function endWaitForBook() {
    if (app.state.route === 'user-wordbook' && waitingForBook) app.render();
  }

  /** Whatever shows the catalogue reads it first if nobody has. */
  function shownCatalog() {
    if (catalog().status === 'idle') loadUserWordbookCatalog();
    return catalog();
  }

  /**
   * @param {UserWordbook['catalogKind']} section
   * @returns {Content}
   */
  function renderUserWordbookCatalog(section) {
    const surroundings = { day: app.processedStudyDay(), studied: app.book.ownBook() };
    return section === 'assigned'
      ? assignedBooksView(shownCatalog(), surroundings)
      : ownBooksView(shownCatalog(), ownWordbookLabel(app.getProfile()), surroundings);
  }

  /** @returns {UserWordbook | null} */
  function selectedUserWordbook() {
    const {
      selectedUserWordbookId: id,
      selectedUserRevisionId: revisionId,
      selectedUserWordbookKind: kind,
    } = app.state.library;
    const listed = userWordbookById(id, kind, revisionId);
    if (listed || !id || !revisionId || kind !== 'personal' || !catalog().error) return listed;
    // Without the catalogue, an own book that was read before can still be opened.
    const source = revisions.readUserWordbookCache(revisionId)?.source;
    const known = { id, catalogKind: kind, current_revision_id: revisionId, owner_id: app.getOwnerId() };
    return source ? { ...known, title: source.title ?? '' } : null;
  }

  function renderUserWordbookDetail() {
    const { status, assignedStatus, refreshing, error, assignedError } = shownCatalog();
    const book = selectedUserWordbook();
    waitingForBook = !book && (refreshing || [status, assignedStatus].includes('loading'));
    if (!book)
      return paint(app.root, missingBookView({ loading: waitingForBook, error: error || assignedError }));
    if (!openBook.holds(book)) openBook.loadUserWordbookDetails(book);
    const open = openBook.current();
    const detail = {
      book,
      open,
      profile: app.getProfile(),
      day: app.processedStudyDay(),
      blocks: detailBlocks.map((block) => block(book, open.items)),
      matchLabel: model.matchStatusLabel,
    };
    paint(app.root, detailView(detail));
  }

  /**
   * Opens a book's page, and reads its items again.
   * @param {string} id
   * @param {UserWordbook['catalogKind']} kind
   * @param {string | null} [revisionId]
   */
  function openUserWordbook(id, kind, revisionId) {
    openBook.close();
    Object.assign(app.state.library, {
      wordbookSection: kind,
      selectedUserWordbookId: id,
      selectedUserRevisionId: revisionId || userWordbookRevisionId(userWordbookById(id, kind)) || null,
      selectedUserWordbookKind: kind,
    });
    if (!catalog().refreshing && !userWordbookById(id, kind, revisionId)) loadUserWordbookCatalog(true);
    app.navigateTo('user-wordbook');
  }

  function clearSelection() {
    openBook.close();
    Object.assign(app.state.library, {
      selectedUserWordbookId: null,
      selectedUserRevisionId: null,
      selectedUserWordbookKind: null,
    });
  }

  /** @param {string} revisionItemId */
  function openBookItem(revisionItemId) {
    return openBook.current().items.find((item) => item.revisionItemId === revisionItemId);
  }

  function resetCatalog() {
    bookList.reset();
    openBook.close();
    revisions.forgetDocuments();
  }

  return {
    revisions,
    catalog,
    detailBlocks,
    /** A book was saved, archived or deleted on this device. */
    changed: new Signal(),
    creationButtons,
    loadUserWordbookCatalog,
    renderUserWordbookCatalog,
    userWordbookById,
    dropBooks: bookList.dropBooks,
    openUserWordbook,
    selectedUserWordbook,
    clearSelection,
    openBook: openBook.current,
    openBookItem,
    loadUserWordbookDetails: openBook.loadUserWordbookDetails,
    renderUserWordbookDetail,
    readUserWordbookCache: revisions.readUserWordbookCache,
    saveUserWordbookCache: revisions.saveUserWordbookCache,
    ...createCorrections(app, { revisions, openBook, bookList }),
    resetCatalog,
  };
}
