import { createRequestCounter } from '../../lib/async.js';
import { errorMessage, isDenial, warn } from '../../lib/errors.js';
import { userWordbookRevisionId } from '../../lib/user-wordbooks.js';

/** @import { LoadStatus } from './book-list.js' */
/** @typedef {ReturnType<typeof noBook>} OpenBook */

function noBook() {
  return {
    ownerId: '',
    revisionId: '',
    status: /** @type {LoadStatus} */ ('idle'),
    book: /** @type {UserWordbook | null} */ (null),
    items: /** @type {StudyItem[]} */ ([]),
    /** Beside ready items, it says that they are the cached ones. */
    error: '',
    refreshing: false,
  };
}

/**
 * The one revision whose items the detail page shows.
 * @param {App} app
 * @param {ReturnType<typeof import('./revisions.js').createRevisions>} revisions
 * @param {() => void} changed
 */
export function createOpenBook(app, revisions, changed) {
  const requests = createRequestCounter();
  let open = noBook();
  /** @type {Promise<unknown>} */
  let loading = Promise.resolve();

  /** @param {UserWordbook} book */
  function holds(book) {
    return (
      open.ownerId === app.getOwnerId() &&
      open.book?.id === book.id &&
      open.revisionId === userWordbookRevisionId(book)
    );
  }

  /**
   * Never rejects: a failure is in the result.
   * @param {UserWordbook} book
   * @param {boolean} [force]
   * @returns {Promise<OpenBook>}
   */
  async function loadUserWordbookDetails(book, force = false) {
    if (force || !holds(book) || open.status === 'error') loading = load(book);
    await loading;
    return open;
  }

  /** @param {UserWordbook} book */
  async function load(book) {
    const [isLatest, sameAccount] = [requests.begin(), app.fence()];
    const [ownerId, revisionId] = [app.getOwnerId(), userWordbookRevisionId(book)];
    open = { ...noBook(), ownerId, revisionId, book };
    if (!ownerId || !book.id || !revisionId) {
      Object.assign(open, { status: 'error', error: '词书版本不可用' });
      return;
    }
    const cached = revisions.cachedItems(revisionId);
    Object.assign(
      open,
      cached ? { status: 'ready', items: cached, refreshing: true } : { status: 'loading' },
    );

    const changes = await read(book, revisionId).catch((error) => fallBack(error, cached));
    if (!isLatest() || !sameAccount()) return;
    Object.assign(open, changes, { refreshing: false });
    app.studyItems.cacheStudyItems(open.items, true).catch(warn('Study item caching failed'));
    changed();
  }

  /**
   * @param {UserWordbook} book
   * @param {string} revisionId
   * @returns {Promise<Partial<OpenBook>>}
   */
  async function read(book, revisionId) {
    const { wordbook, revision, source, items } = await revisions.readRevision(book.id, revisionId);
    return { status: 'ready', items, book: { ...book, ...wordbook, revision, title: source.title } };
  }

  /**
   * The cache stands in for the network, but never for a refusal.
   * @param {unknown} error
   * @param {StudyItem[] | null} cached
   * @returns {Promise<Partial<OpenBook>>}
   */
  async function fallBack(error, cached) {
    if (!cached || isDenial(error))
      return { status: 'error', items: [], error: errorMessage(error, '词书内容读取失败') };
    return {
      items: await revisions.withCompleteEntries(cached).catch(() => cached),
      error: '当前显示本机缓存',
    };
  }

  /** @param {StudyItem} corrected */
  function replaceItem(corrected) {
    open.items = open.items.map((item) =>
      item.revisionItemId === corrected.revisionItemId ? corrected : item,
    );
  }

  function close() {
    requests.invalidate();
    open = noBook();
  }

  return { current: () => open, holds, loadUserWordbookDetails, replaceItem, close };
}
