// How official books are ordered, named and grouped.
import { officialBookDisplayName } from '../../lib/book-names.js';

/** @typedef {Record<string, any> & { id: string, code: string, name: string }} Book A row of either catalogue. */

const BOOK_ORDER = ['zhongkao', 'gaokao', 'tianjin_gaokao_2027', 'cet4', 'cet6', 'postgrad', 'ielts'];
const UNLISTED = 999;
const BADGE_LENGTH = 6;

/** @type {[RegExp, string][]} */
const BADGES = [
  [/zhongkao|中考/, '中考'],
  [/gaokao|高考/, '高考'],
  [/postgrad|kaoyan|考研/, '考研'],
  [/cet4/, 'CET4'],
  [/cet6/, 'CET6'],
  [/ielts|雅思/, 'IELTS'],
  [/^mba(_| )/, 'MBA'],
];

/** @type {[RegExp, string][]} */
const GROUPS = [
  [/zhongkao/, '初中'],
  [/gaokao/, '高中'],
  [/cet[46]/, '四六级'],
  [/ielts/, '雅思'],
  [/toefl/, '托福'],
  [/postgrad|kaoyan/, '考研'],
  [/^/, '其他'],
];

/** @param {Book} book */
function examRank({ code }) {
  const exam = code.replace(/^phrase_/, '').replace(/_(core|extended)$/, '');
  const rank = BOOK_ORDER.indexOf(exam === 'kaoyan' ? 'postgrad' : exam);
  return rank < 0 ? UNLISTED : rank;
}

/** @param {readonly Book[]} books */
export function sortBooks(books) {
  /** @param {Book} book */
  const level = (book) => Number(book.level === 'extended' || book.code.endsWith('_extended'));
  return [...books].sort(
    (a, b) =>
      examRank(a) - examRank(b) ||
      level(a) - level(b) ||
      (a.sort_order ?? 0) - (b.sort_order ?? 0) ||
      a.name.localeCompare(b.name, 'zh-CN'),
  );
}

/** @param {Book} book */
export function bookDisplayName(book) {
  if (book.code.startsWith('phrase_')) return book.name.replace(/真题|备考/g, '');
  return examRank(book) === UNLISTED ? book.name : officialBookDisplayName(book.name);
}

/** @param {Book} book */
export function bookBadge({ code, exam = '', name }) {
  const text = `${code} ${exam} ${name}`.toLowerCase();
  const known = BADGES.find(([pattern]) => pattern.test(text));
  return known?.[1] ?? code.replace('phrase_', '').slice(0, BADGE_LENGTH).toUpperCase();
}

/**
 * The groups that have books, in the order of the book page.
 * @param {readonly Book[]} books
 */
export function groupBooks(books) {
  /** @param {Book} book */
  const groupOf = (book) =>
    GROUPS.find(([pattern]) => pattern.test(book.metadata?.exam_scope || book.exam || book.code));
  return GROUPS.map((group) => ({
    title: group[1],
    books: books.filter((book) => groupOf(book) === group),
  })).filter((group) => group.books.length);
}
