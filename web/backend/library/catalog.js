import { perAccount } from './account.js';
import { checkedId, failure } from './failures.js';
import { BOOK, BOOK_ACCESS, DEFAULT_BOOK } from './record-ids.js';
import { createReusedRead, readEveryPage } from './reused-read.js';

/** @import { Account } from './account.js' */
/** @import { Book, Row } from './types.js' */

const CATALOG_LIFE_MS = 30_000;
const BOOKS_PER_PAGE = 100;

const catalogRead = perAccount(() => createReusedRead(CATALOG_LIFE_MS));

/**
 * The cached books that are not deleted.
 * @param {Account} account
 * @returns {Book[]}
 */
export function liveBooks(account) {
  return account.values(BOOK).filter((book) => !book.deleted);
}

/**
 * @param {Account} account
 * @param {string} id
 * @returns {Book | null}
 */
export function liveBook(account, id) {
  const book = account.value(BOOK + id);
  return book?.deleted ? null : book;
}

/**
 * Where the star puts a word.
 * @param {Account} account
 */
export function defaultBookId(account) {
  const chosen = liveBook(account, account.value(DEFAULT_BOOK)?.default_book_id);
  return (chosen ?? liveBooks(account).find((book) => book.is_default))?.id ?? account.systemBookId;
}

/**
 * The record changes that leave one book flagged as the default.
 * @param {Account} account
 * @param {string} defaultId
 */
export function defaultFlagChanges(account, defaultId) {
  return liveBooks(account)
    .filter((book) => book.is_default !== (book.id === defaultId))
    .map((book) => ({
      id: BOOK + book.id,
      data: { ...book, is_default: book.id === defaultId },
      pendingOperationId: account.pendingOperation(BOOK + book.id),
    }));
}

/**
 * @param {Account} account
 * @param {{ reuse: boolean }} options
 */
export function refreshCatalog(account, { reuse }) {
  if (!reuse) catalogRead(account).expire();
  return catalogRead(account).run(account.now, () => readCatalog(account));
}

/**
 * A book that is about to be used. One that is not known here may have been made on another device.
 * @param {Account} account
 * @param {string} bookId
 */
export async function requireBook(account, bookId) {
  const id = checkedId(bookId, '收藏本标识无效');
  if (!liveBook(account, id)) await refreshCatalog(account, { reuse: false });
  const book = liveBook(account, id);
  if (!book) throw failure('未找到这个单词本，请刷新后重试', 'INVALID_BOOK', 404);
  return book;
}

/** @param {Account} account */
async function readCatalog(account) {
  const mayReplace = account.beginRead();
  /** @type {Row[]} */
  const pages = [];
  await readEveryPage(async (cursor) => {
    const page = await account.service.request('/v1/wordbooks', { query: { cursor, limit: BOOKS_PER_PAGE } });
    pages.push(page);
    return page;
  });

  const [{ default_book_id, configured_default_book_id }] = pages;
  if (default_book_id) await account.cache([{ id: DEFAULT_BOOK, data: { default_book_id } }], mayReplace);
  const defaultId = account.value(DEFAULT_BOOK)?.default_book_id;

  /** @type {Book[]} */
  const books = pages.flatMap((page) => page.items ?? []);
  const access = { configured_default_book_id, count: books.filter((book) => !book.deleted).length };
  const records = books.map((book) => ({
    id: BOOK + book.id,
    data: { ...book, is_default: book.id === defaultId, storage: 'r2' },
  }));
  await account.cache([...records, { id: BOOK_ACCESS, data: access }], mayReplace);
}
