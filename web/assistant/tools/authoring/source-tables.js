// Whatever a word book can be made from is first read as a table.

import { failure } from '../../failure.js';
import { normalized } from '../values.js';
import { weakItems } from '../weak-items.js';

/** @import { Row, ToolCall, ToolServices } from '../types.js' */
/** @typedef {{ title: string, columns: string[], rows: string[][] }} Section */
/** @typedef {{ id: string, title: string, sections: Section[] }} SourceTable */

export const MOST_ENTRIES = 1000;

const ALL_FAVORITES = ['全部', '全部收藏', '所有收藏', 'all'];
const DEFAULT_FAVORITES = [
  '',
  'default',
  '默认',
  '默认收藏',
  '默认收藏本',
  '收藏',
  '收藏本',
  '收藏词本',
  '我的收藏',
  '收藏夹',
];
const APPENDIX_FILLER = /^(?:内置|附录|列表|表)+|(?:内置|附录|列表|表)+$/g;

/** @param {string} message */
export const notFound = (message) => failure('CONTENT_NOT_FOUND', message);

/**
 * @param {ToolServices} services
 * @param {ToolCall} call
 * @param {Row} source a source reference
 * @returns {Promise<SourceTable>}
 */
export async function readSourceTable(services, call, { kind, id = '', offset, limit }) {
  if (kind === 'appendix') return appendixTable(await appendices(services, call), id);
  if (kind === 'official_wordbook') return officialTable(call, id);
  if (kind === 'favorite_wordbook') return favoritesTable(call, normalized(id));
  if (kind === 'weak_words') return weakTable(call, id && id !== 'me' ? id : call.owner);
  if (kind === 'error_history') return errorTable(call, { offset, limit });
  throw notFound('当前资料暂不支持AI读取');
}

/** @type {(services: ToolServices, call: ToolCall) => Promise<SourceTable[]>} */
export async function appendices(services, call) {
  return (await call.checked(services.loadAppendices)).categories;
}

/** @param {SourceTable} table */
export const rowCountOf = ({ sections }) => sections.reduce((count, { rows }) => count + rows.length, 0);

/** @type {(id: string, title: string, rows: string[][]) => SourceTable} */
function wordTable(id, title, rows) {
  return { id, title, sections: [{ title, columns: ['单词', '释义'], rows: rows.filter(([word]) => word) }] };
}

/**
 * Those called exactly that; else those whose names resemble it.
 * @type {(categories: SourceTable[], name: string) => SourceTable[]}
 */
export function appendicesNamed(categories, name) {
  const exact = categories.filter(({ id, title }) => id === name || normalized(title) === normalized(name));
  if (exact.length) return exact;
  /** @param {string} text */
  const keyOf = (text) => normalized(text).replace(APPENDIX_FILLER, '');
  const wanted = keyOf(name);
  return categories.filter(({ id, title }) =>
    [id, title].map(keyOf).some((key) => key.includes(wanted) || wanted.includes(key)),
  );
}

/** @type {(categories: SourceTable[], name: string) => SourceTable} */
function appendixTable(categories, name) {
  const [category] = name.trim() ? appendicesNamed(categories, name) : [];
  if (!category) throw notFound('未找到指定附录');
  return category;
}

/**
 * Word books and phrase books.
 * @param {ToolCall} call
 * @returns {Promise<Row[]>}
 */
export async function officialBooks({ cloud, options }) {
  const [words, phrases] = await Promise.all([
    cloud.getPublishedWordbooks(options),
    cloud.getPublishedPhraseBooks(options),
  ]);
  return [...words, ...phrases.map((book) => ({ ...book, isPhraseBook: true }))];
}

/** @type {(books: Row[], reference: string) => Row | undefined} */
export const bookNamed = (books, reference) =>
  books.find(({ id, code, name }) => [id, code, name].includes(reference));

/** @type {(call: ToolCall, book: Row) => Promise<Row[]>} */
export function officialItems({ cloud, options }, book) {
  return book.isPhraseBook
    ? cloud.getPhraseBookEntries(book, options)
    : cloud.getWordbookEntries(book, 'source', options);
}

/** @type {(call: ToolCall, reference: string) => Promise<SourceTable>} */
async function officialTable(call, reference) {
  const book = bookNamed(await officialBooks(call), reference);
  if (!book) throw notFound('未找到官方词书');
  const rows = (await officialItems(call, book)).map((item) => [
    item.lemma || item.raw_word || item.display,
    item.raw_meaning || item.meaning_zh,
  ]);
  return wordTable(book.id, book.name, rows);
}

/** @type {(call: ToolCall, owner: string) => Promise<SourceTable>} */
async function weakTable(call, owner) {
  const rows = (await weakItems(call, owner)).map((item) => [item.display_text, item.meaning_zh]);
  return wordTable(owner, '薄弱词汇', rows);
}

/**
 * One more than a book holds is asked for, so that a longer history is refused instead of cut.
 * @type {(call: ToolCall, range: { offset?: number, limit?: number }) => Promise<SourceTable>}
 */
async function errorTable({ cloud, options }, { offset, limit = MOST_ENTRIES + 1 }) {
  const { items } = await cloud.getWordErrorSummary({ ...options, limit, offset });
  const rows = items.map(({ word, meaning_zh }) => [word, meaning_zh || '（历史错词）']);
  return wordTable('me', '历史错词本', rows);
}

/** @type {(call: ToolCall, name: string) => Promise<SourceTable>} */
async function favoritesTable(call, name) {
  const { id, title, items } = await chosenFavorites(call, name);
  if (!items.length) throw failure('FAVORITES_EMPTY', '当前收藏词本还没有词条');
  const meanings = await dictionaryMeanings(
    call,
    items.filter((item) => !item.meaning_zh),
  );
  const rows = items.map((item) => [
    item.display_text,
    item.meaning_zh || meanings.get(item.word_id || item.phrase_id) || '（收藏词条）',
  ]);
  return wordTable(id, title, rows);
}

/** @type {(call: ToolCall, name: string) => Promise<{ id: string, title: string, items: Row[] }>} */
async function chosenFavorites({ library }, name) {
  const all = async () => ({ id: 'all', title: '全部收藏词汇', items: await library.getAllFavorites() });
  if (ALL_FAVORITES.includes(name)) return all();

  const books = await library.getPersonalWordbooks();
  if (!books.length) throw notFound('当前账号还没有收藏词本');
  const named = books.find((book) => [book.id, book.name].map(normalized).includes(name));
  const wantsDefault = !named && DEFAULT_FAVORITES.includes(name);
  const book = wantsDefault ? (books.find(({ is_default }) => is_default) ?? books[0]) : named;
  if (!book) throw notFound(`未找到收藏词本，现有词本：${books.map((each) => each.name).join('、')}`);

  const items = await library.getPersonalWordbookItems(book.id);
  if (!items.length && (wantsDefault || book.is_default) && books.length > 1) return all();
  return { id: book.id, title: book.name || '收藏词汇', items };
}

/** @type {(call: ToolCall, items: Row[]) => Promise<Map<string, string>>} */
async function dictionaryMeanings({ cloud, options }, items) {
  /** @param {string} column */
  const ids = (column) => items.map((item) => item[column]).filter(Boolean);
  const { words, phrases } = await cloud
    .getLearningItemsByIds(ids('word_id'), ids('phrase_id'), options)
    .catch(() => ({ words: [], phrases: [] }));
  return new Map(
    [...words, ...phrases].map((row) => [row.word_id ?? row.phrase_id, row.raw_meaning ?? row.meaning_zh]),
  );
}
