// Finds the book that a request names, among the official books, the favourites and the learner's own.

import { readDictationItems } from '../../favorites/dictation-items.js';
import { isDenial } from '../../lib/errors.js';
import { exportPolicyKey } from '../../lib/export-policy.js';
import { userWordbookRevisionId, userWordbookTitle } from '../../lib/user-wordbooks.js';
import { bookDisplayName } from '../../study/library/books.js';
import { studyItemsFromRows } from '../../study/library/rows.js';
import { failure } from '../failure.js';

/** @import { Work } from '../guard.js' */
/** @import { Book } from '../../study/library/books.js' */
/** @typedef {{ type: 'word' | 'phrase', book: Book }} OfficialBook */

/**
 * @typedef {object} BookSource
 * @property {'official' | 'phrasebook' | 'user-wordbook' | 'favorite'} kind
 * @property {string} id
 * @property {string | null} revisionId
 * @property {string} title
 * @property {UserWordbook} [userWordbook]
 * @property {string} [officialBookKey] how the export policy names an official book
 * @property {() => Promise<readonly StudyItem[]>} readItems
 */

const KINDS = /** @type {const} */ ({ word: 'official', phrase: 'phrasebook' });

const notReadable = () =>
  failure(
    'WORDBOOK_READ_DENIED',
    '未找到该词书，或当前账号无权读取该词书；请先使用 list_wordbooks / list_favorites / list_builtin_content ' +
      '查询当前可用的词书中文名称后重试',
  );
/** @param {string} message */
const notLoaded = (message) => failure('ASSISTANT_BOOK_UNCONFIRMED', message);

/**
 * @param {App} app
 * @param {Work} work
 */
export function bookSources(app, { owner, options, settled }) {
  const { userWordbooks, library } = app;

  /** @returns {Promise<OfficialBook[]>} */
  async function officialBooks() {
    await settled(app.catalog.ensureBookCatalog('word'));
    const types = /** @type {const} */ (['word', 'phrase']);
    return types.flatMap((type) => app.catalog.books(type).map((book) => ({ type, book })));
  }

  /** @param {boolean} [force] */
  async function userBooks(force) {
    const { personal, assigned } = await settled(userWordbooks.loadUserWordbookCatalog(force));
    return [...personal, ...assigned];
  }

  /** @returns {Promise<BookSource>} */
  async function studiedBook() {
    await settled(library.loadLibrary());
    const own = app.book.ownBook();
    return {
      kind: own ? 'user-wordbook' : KINDS[app.state.library.contentType],
      id: own?.wordbookId ?? app.book.currentBook()?.id ?? '',
      revisionId: own?.revisionId ?? null,
      title: app.book.currentBookTitle(),
      ...(!own && {
        officialBookKey: exportPolicyKey(app.state.library.contentType, app.book.currentBookCode()),
      }),
      readItems: async () => app.book.words(),
    };
  }

  /**
   * @param {OfficialBook} official
   * @param {string} [unloaded] what a caller says when the book did not become the one studied
   */
  async function studyOfficial({ type, book }, unloaded = '指定官方词书尚未完成加载') {
    const isStudied = () =>
      library.isReady() && !app.book.ownBook() && app.book.currentBook()?.id === book.id;
    if (isStudied()) return;
    library.chooseBook(type, book.code);
    await settled(library.loadLibrary(true, { waitForRefresh: true }));
    if (!isStudied()) throw notLoaded(unloaded);
  }

  /** @type {(official: OfficialBook) => BookSource} */
  function officialSource({ type, book }) {
    const readRows = () =>
      type === 'phrase'
        ? app.cloud.getPhraseBookEntries(book, options)
        : app.cloud.getWordbookEntries(book, 'source', options);
    const readItems = async () => studyItemsFromRows(type, await settled(readRows()), book);
    const officialBookKey = exportPolicyKey(type, book.code);
    return {
      kind: KINDS[type],
      id: book.id,
      revisionId: null,
      title: bookDisplayName(book),
      officialBookKey,
      readItems,
    };
  }

  /** @type {(idOrName: string) => Promise<BookSource | null>} */
  async function favoriteSource(idOrName) {
    const { favorites } = app;
    await settled(favorites.loadPersonalWordbooks(true));
    const book = favorites.view().books.find(({ id, name }) => id === idOrName || name === idOrName);
    if (!book) return null;
    await settled(favorites.loadPersonalWordbookItems(book.id, true));
    const readItems = () => settled(readDictationItems(app, favorites.itemsOf(book.id)));
    return { kind: 'favorite', id: book.id, revisionId: null, title: book.name, readItems };
  }

  /** @type {(book: UserWordbook, revisionId: string, activate: boolean) => Promise<BookSource>} */
  async function userSource(book, revisionId, activate) {
    const { items } = await settled(
      userWordbooks.revisions
        .readRevision(book.id, revisionId)
        .catch((error) => Promise.reject(isDenial(error) ? notReadable() : error)),
    );
    if (!items.length) throw notLoaded('词书版本尚未完成加载');
    if (activate) await studyUserBook(book, revisionId, items);
    const named = { id: book.id, revisionId, title: userWordbookTitle(book), userWordbook: book };
    return { kind: 'user-wordbook', ...named, readItems: async () => items };
  }

  /** @type {(book: UserWordbook, revisionId: string, items: StudyItem[]) => Promise<void>} */
  async function studyUserBook(book, revisionId, items) {
    const isStudied = () => library.isReady() && app.book.ownBook()?.revisionId === revisionId;
    if (isStudied()) return;
    const { id: wordbookId, owner_id: sourceOwnerId, title, audience, assignment } = book;
    if (book.archived_at && !assignment) throw notLoaded('词书已归档，只保留既有布置与学习历史');
    const request = { ownerId: owner, wordbookId, revisionId, title, sourceOwnerId, audience, assignment };
    await settled(userWordbooks.activateUserWordbookStudy({ ...request, items }, false));
    if (!isStudied()) throw notLoaded('词书尚未成功设为当前在背词书');
  }

  /**
   * Without an id, the book being studied. A favourites book is never activated.
   * @param {{ wordbookId?: string, revisionId?: string }} request the id may also be a code or a revision's id
   * @param {{ activate?: boolean, unloaded?: string }} [how]
   * @returns {Promise<BookSource>}
   */
  async function resolve({ wordbookId, revisionId }, { activate = false, unloaded } = {}) {
    if (!wordbookId) return studiedBook();
    /** @param {UserWordbook[]} books A student may have been assigned several revisions of one book. */
    const among = (books) => {
      const named = books.filter((book) => [book.id, userWordbookRevisionId(book)].includes(wordbookId));
      return named.find((book) => userWordbookRevisionId(book) === revisionId) ?? named[0];
    };

    if (!among(await userBooks())) {
      const official = (await officialBooks()).find(({ book }) => [book.id, book.code].includes(wordbookId));
      if (official && activate) return studyOfficial(official, unloaded).then(studiedBook);
      const source = official ? officialSource(official) : await favoriteSource(wordbookId);
      if (source) return source;
    }
    const book = among(await userBooks(true));
    if (!book) throw notReadable();
    return userSource(book, revisionId || userWordbookRevisionId(book), activate);
  }

  return { resolve, officialBooks, userBooks, studyOfficial };
}
