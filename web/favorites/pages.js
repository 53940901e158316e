import { html } from '../lib/html.js';
import { libraryKeyOf } from '../lib/library-target.js';
import {
  button,
  emptyState,
  errorState,
  iconButton,
  loadingState,
  notice,
  page,
  section,
} from '../ui/index.js';

/** @import { Content } from '../lib/html.js' */
/** @import { PersonalWordbook, PersonalWordbookItem } from './books.js' */
/** @import { Collection, Read } from './collection.js' */

const TITLE = '我的单词本';

/** @param {PersonalWordbook} book */
export const countLabel = (book) => `${book.wordCount ?? '—'} 个单词${book.isDefault ? ' · 默认收藏' : ''}`;

/** @param {PersonalWordbook} book */
export const bookMark = (book) =>
  html`<span class="wordbook-mark" aria-hidden="true">${book.isSystem ? '系' : '词'}</span>`;

/** @param {PersonalWordbook} book */
export const ofBook = (book) => ({ 'data-wordbook-id': book.id });

/** @param {Content} tabs */
export function guestPage(tabs) {
  const actions = button('登录', { action: 'login', variant: 'primary' });
  const text = '登录后，收藏的单词会保存在你的账号里。';
  return page({ title: TITLE }, tabs, emptyState('还没有单词本', { icon: 'star', text, actions }));
}

/**
 * @param {ReturnType<Collection['view']>} view
 * @param {Content} tabs
 */
export function favoritesPage({ books, favorites, complete, booksRead, favoritesRead }, tabs) {
  const create = button('＋ 新建', { action: 'create-personal-wordbook', variant: 'primary' });
  const refresh = iconButton('refresh', '刷新', { action: 'refresh-pack-favorites', size: 'small' });
  const bookList = readList(booksRead, books.length > 0 && bookCards(books), {
    failure: '单词本读取失败',
    retry: 'retry-personal-wordbooks',
    empty: booksRead.status === 'ready' && emptyState('还没有单词本', { icon: 'star' }),
  });
  const allFavorites = readList(favoritesRead, wordRows(favorites, 'open-pack-favorite', removeEverywhere), {
    failure: '收藏读取失败',
    retry: 'refresh-pack-favorites',
    empty: (complete || favoritesRead.status === 'ready') && emptyState('暂无收藏', { icon: 'star' }),
  });
  return page(
    { title: TITLE, actions: create },
    tabs,
    bookList,
    section({ title: '全部收藏', aside: refresh }, allFavorites),
  );
}

/**
 * @param {object} model
 * @param {PersonalWordbook} model.book
 * @param {PersonalWordbookItem[]} model.items
 * @param {Read} model.read
 * @param {Content} model.controls what other areas offer for the book
 */
export function bookPage({ book, items, read, controls }) {
  const exportOptions = { action: 'export-personal-wordbook', icon: 'export', attrs: ofBook(book) };
  const actions = [controls, button('导出', { ...exportOptions, disabled: !items.length }), moreButton(book)];
  const text = '学习时点击星标，会直接加入默认收藏单词本。';
  const list = readList(read, wordRows(items, 'open-personal-word', removeFromBook), {
    failure: '内容读取失败',
    retry: 'retry-personal-wordbook-items',
    empty:
      (book.wordCount !== null || read.status === 'ready') &&
      emptyState('这个单词本还是空的', { icon: 'star', text }),
  });
  return page({ title: book.name, subtitle: countLabel(book), actions }, list);
}

/** @param {Read} booksRead */
export function unknownBookPage(booksRead) {
  // Once the list is read, a book that is not in it is gone; the page says so rather than spin.
  const gone =
    booksRead.status === 'ready' &&
    emptyState('未找到这个单词本', {
      icon: 'star',
      text: '它可能已在其他设备上删除。',
      actions: button('返回我的单词本', { route: 'favorites' }),
    });
  const texts = { failure: '单词本读取失败', retry: 'retry-personal-wordbooks', empty: gone };
  return page({ title: TITLE }, readList(booksRead, false, texts));
}

/**
 * A list stays on the screen while it is read again, and when that fails.
 * @param {Read} read
 * @param {Content} list false when there is nothing in it
 * @param {{ failure: string, retry: string, empty: Content }} states `empty` is false until that is known
 */
function readList({ status, error }, list, { failure, retry, empty }) {
  if (status !== 'error') return list || empty || loadingState();
  const actions = button('重新读取', { action: retry, size: 'small' });
  if (!list) return errorState(failure, { text: error, actions });
  return [notice(error, { tone: 'danger', title: failure, actions }), list];
}

/** @param {PersonalWordbook[]} books */
function bookCards(books) {
  const cards = books.map(
    (book) => html`<div class="card wordbook-card">
      <button type="button" data-action="open-personal-wordbook" data-wordbook-id="${book.id}">
        ${bookMark(book)}
        <span class="list-row-text"><strong class="truncate">${book.name}</strong><small>${countLabel(book)}</small></span>
      </button>
      ${moreButton(book)}
    </div>`,
  );
  return html`<div class="grid wordbook-cards">${cards}</div>`;
}

/** @param {PersonalWordbook} book */
function moreButton(book) {
  return iconButton('more', `管理“${book.name}”`, {
    action: 'personal-wordbook-actions',
    attrs: ofBook(book),
  });
}

/**
 * @param {PersonalWordbookItem[]} items
 * @param {string} openAction
 * @param {(item: PersonalWordbookItem) => Content} removeControl
 */
function wordRows(items, openAction, removeControl) {
  const rows = items.map(
    (item) => html`<li class="favorite-row">
      <button type="button" data-action="${openAction}" data-favorite-key="${libraryKeyOf(item)}">
        <strong lang="en">${item.displayText}</strong>
        <span class="truncate">${item.meaningZh.replaceAll('\n', '　')}</span>
      </button>
      ${removeControl(item)}
    </li>`,
  );
  return rows.length > 0 && html`<ul class="card card-flush word-list">${rows}</ul>`;
}

/** @param {PersonalWordbookItem} item */
function removeEverywhere(item) {
  return iconButton('star', `取消收藏 ${item.displayText}`, {
    action: 'remove-pack-favorite',
    className: 'star',
    pressed: true,
    attrs: { 'data-favorite-key': libraryKeyOf(item) },
  });
}

/** @param {PersonalWordbookItem} item */
function removeFromBook(item) {
  const attrs = { 'data-favorite-key': libraryKeyOf(item), 'aria-label': `移除 ${item.displayText}` };
  return button('移除', { action: 'remove-personal-word', variant: 'ghost', size: 'small', attrs });
}
