import { createRequestCounter } from '../../lib/async.js';
import { errorMessage } from '../../lib/errors.js';
import { userWordbookRevisionId } from '../../lib/user-wordbooks.js';

/** @import { Row } from '../model/types.js' */
/** @typedef {'idle' | 'loading' | 'ready' | 'error'} LoadStatus */
/** @typedef {ReturnType<typeof emptyCatalog>} Catalog */

/** @type {readonly ['mine' | 'teacher', audience: string][]} */
const OWN_SCOPES = [
  ['mine', 'personal'],
  ['teacher', 'teacher'],
];

function emptyCatalog() {
  return {
    ownerId: '',
    status: /** @type {LoadStatus} */ ('idle'),
    assignedStatus: /** @type {LoadStatus} */ ('idle'),
    personal: /** @type {UserWordbook[]} */ ([]),
    assigned: /** @type {UserWordbook[]} */ ([]),
    refreshing: false,
    /** Also set beside a ready list that could not be read in full. */
    error: '',
    assignedError: '',
    loadedAt: 0,
    deletions: { jobs: /** @type {Row[]} */ ([]), error: '' },
  };
}

/**
 * The account's own and assigned word books.
 * @param {App} app
 * @param {{ changed: () => void, finished: () => void }} listeners `finished` hears of every refresh's end
 */
export function createBookList(app, { changed, finished }) {
  const requests = createRequestCounter();
  let catalog = emptyCatalog();
  /** @type {Promise<unknown>} */
  let loading = Promise.resolve();

  /**
   * Never rejects: what failed is in the catalogue.
   * @param {boolean} [force] also starts over a running refresh, which may have begun before a change
   * @returns {Promise<Catalog>}
   */
  async function loadUserWordbookCatalog(force = false) {
    const ownerId = app.getOwnerId();
    if (catalog.ownerId !== ownerId) catalog = { ...emptyCatalog(), ownerId };
    if (ownerId && (force || !(catalog.refreshing || catalog.status === 'ready'))) loading = refresh();
    await loading;
    return catalog;
  }

  async function refresh() {
    const [isLatest, sameAccount] = [requests.begin(), app.fence()];
    /** @param {Promise<Partial<Catalog>>} reading */
    const apply = async (reading) => {
      const changes = await reading;
      if (!isLatest() || !sameAccount()) return;
      const before = shownPart(catalog);
      Object.assign(catalog, changes);
      if (shownPart(catalog) !== before) changed();
    };
    const { status, assignedStatus } = catalog;
    Object.assign(catalog, {
      refreshing: true,
      status: readyOr(status, 'loading'),
      assignedStatus: readyOr(assignedStatus, 'loading'),
    });
    apply(readDeletions());
    await Promise.all([apply(readAssigned()), apply(readOwn())]);
    if (isLatest() && sameAccount()) finished();
  }

  /** @returns {Promise<Partial<Catalog>>} A scope that fails keeps the rows it had. */
  async function readOwn() {
    const outcomes = await Promise.allSettled(OWN_SCOPES.map(([scope]) => app.cloud.getUserWordbooks(scope)));
    const rows = outcomes.flatMap((outcome, index) =>
      outcome.status === 'fulfilled'
        ? booksOf(outcome.value, 'personal')
        : catalog.personal.filter(({ audience }) => audience === OWN_SCOPES[index][1]),
    );
    const failures = outcomes.filter((outcome) => outcome.status === 'rejected');
    const allFailed = failures.length === outcomes.length;
    return {
      personal: [...new Map(rows.map((book) => [book.id, book])).values()],
      status: allFailed ? readyOr(catalog.status, 'error') : 'ready',
      error: failures.length ? errorMessage(failures[0].reason, '词书读取失败') : '',
      refreshing: false,
      loadedAt: allFailed ? catalog.loadedAt : Date.now(),
    };
  }

  /** @returns {Promise<Partial<Catalog>>} */
  async function readAssigned() {
    try {
      const assigned = booksOf(await app.cloud.getUserWordbooks('assigned'), 'assigned');
      return { assigned, assignedStatus: 'ready', assignedError: '' };
    } catch (error) {
      return {
        assigned: [],
        assignedStatus: 'error',
        assignedError: errorMessage(error, '老师布置读取失败'),
      };
    }
  }

  /** @returns {Promise<Partial<Catalog>>} */
  async function readDeletions() {
    try {
      const jobs = app.privateLibrary.configured() ? await app.privateLibrary.getUserWordbookDeletions() : [];
      return { deletions: { jobs, error: '' } };
    } catch (error) {
      return {
        deletions: { jobs: catalog.deletions.jobs, error: errorMessage(error, '删除清理状态读取失败') },
      };
    }
  }

  /**
   * @param {string | null | undefined} id
   * @param {UserWordbook['catalogKind'] | null} [kind]
   * @param {string | null} [revisionId] tells apart the revisions of one book that were assigned
   * @returns {UserWordbook | null}
   */
  function userWordbookById(id, kind, revisionId) {
    const books = (kind ? catalog[kind] : [...catalog.personal, ...catalog.assigned]).filter(
      (book) => book.id === id,
    );
    const exact = books.find((book) => userWordbookRevisionId(book) === revisionId);
    // An own book moves on to its latest revision, once the list is known to be up to date.
    const mayDiffer = (/** @type {UserWordbook} */ book) =>
      book.catalogKind === 'personal' && !catalog.refreshing;
    return exact ?? books.find((book) => !revisionId || mayDiffer(book)) ?? null;
  }

  /** @param {(book: UserWordbook) => boolean} isGone */
  function dropBooks(isGone) {
    catalog.personal = catalog.personal.filter((book) => !isGone(book));
    catalog.assigned = catalog.assigned.filter((book) => !isGone(book));
  }

  function reset() {
    requests.invalidate();
    catalog = emptyCatalog();
  }

  return { catalog: () => catalog, loadUserWordbookCatalog, userWordbookById, dropBooks, reset };
}

/**
 * A repaint can swallow a click, so a refresh that brought nothing new causes none.
 * @param {Catalog} catalog
 */
function shownPart({ loadedAt, refreshing, ...shown }) {
  return JSON.stringify(shown);
}

/**
 * @param {LoadStatus} status
 * @param {LoadStatus} otherwise
 */
function readyOr(status, otherwise) {
  return status === 'ready' ? status : otherwise;
}

/**
 * @param {Row[]} rows
 * @param {UserWordbook['catalogKind']} catalogKind
 * @returns {UserWordbook[]}
 */
function booksOf(rows, catalogKind) {
  return rows.map((row) => ({ ...row, id: row.id, catalogKind }));
}
