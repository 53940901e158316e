import { isOffline } from '../../lib/connectivity.js';
import { delegate } from '../../lib/delegate.js';
import { errorMessage } from '../../lib/errors.js';
import { html, paint } from '../../lib/html.js';
import {
  badge,
  button,
  card,
  errorState,
  loadingState,
  page,
  section,
  segmented,
  tabs,
} from '../../ui/index.js';
import { bookBadge, bookDisplayName, groupBooks } from './books.js';

/** @import { Content } from '../../lib/html.js' */
/** @import { Book } from './books.js' */
/** @import { BookType } from './catalog.js' */

/**
 * @typedef {object} BookSection A tab of the book page, besides the official books.
 * @property {LibraryState['wordbookSection']} value
 * @property {() => string | null} label null hides the tab
 * @property {() => Content} content
 * @property {() => Content} [actions]
 */

const TYPE_LABELS = { word: '单词', phrase: '词组' };

/**
 * The book page, where the learner chooses what to study.
 * @param {App} app
 */
export function createBookPage(app) {
  /** @type {BookSection[]} */
  const sections = [
    { value: 'official', label: () => '官方词书', content: officialBooks, actions: cacheStatus },
  ];

  /** @returns {BookType} */
  function shownType() {
    return app.state.ui.bookCatalogContentType ?? app.state.library.contentType;
  }

  function render() {
    const shown = sections.filter(({ label }) => label());
    const current = shown.find(({ value }) => value === app.state.library.wordbookSection) ?? shown[0];
    const items = shown.map(({ value, label }) => ({ value, label: label() }));
    const switcher = tabs({
      label: '词书分类',
      attribute: 'data-wordbook-section',
      current: current.value,
      items,
    });
    paint(
      app.root,
      page({ title: '词书', actions: current.actions?.() }, items.length > 1 && switcher, current.content()),
    );
  }

  /** @returns {Content} */
  function officialBooks() {
    const type = shownType();
    const items = Object.entries(TYPE_LABELS).map(([value, label]) => ({ value, label }));
    const switcher = segmented({ label: '词书内容', attribute: 'data-book-content', current: type, items });
    return [html`<div>${switcher}</div>`, catalog(type)];
  }

  /**
   * @param {BookType} type
   * @returns {Content}
   */
  function catalog(type) {
    const books = app.catalog.books(type);
    if (books.length) {
      const groups = groupBooks(books).map((group) =>
        section(
          { title: group.title },
          html`<div class="book-group">${group.books.map((book) => bookCard(type, book))}</div>`,
        ),
      );
      return html`<div class="book-catalog">${groups}</div>`;
    }
    const error = app.catalog.errorFor(type) ?? app.library.condition.error;
    if (!error) return loadingState(`正在读取${TYPE_LABELS[type]}词书...`);
    return errorState('词书加载失败', {
      text: error,
      actions: button('重试', { action: 'retry-book-catalog' }),
    });
  }

  /**
   * @param {BookType} type
   * @param {Book} book
   */
  function bookCard(type, book) {
    const current = !app.book.ownBook() && app.book.currentBook() === book;
    const size = `${book.unique_count ?? book.source_count} 个${TYPE_LABELS[type]}`;
    const attrs = {
      [type === 'phrase' ? 'data-select-phrase-book' : 'data-select-book']: book.code,
      'aria-current': current && 'true',
    };
    return card(
      { className: 'book-card', clickable: true, attrs },
      html`
        <span class="book-cover" aria-hidden="true">${bookBadge(book)}</span>
        <span class="book-card-text">
          <strong>${bookDisplayName(book)}</strong>
          <span class="muted small">${size}</span>
        </span>
        ${current && badge('正在学习', 'brand')}
      `,
    );
  }

  /** @returns {Content} */
  function cacheStatus() {
    const { cacheState } = app.library.condition;
    if (!cacheState || app.isGuestMode() || app.book.ownBook()) return null;
    const offline = cacheState === 'offline' || isOffline();
    const status = offline
      ? '离线查看 · 已缓存'
      : cacheState === 'refreshing'
        ? '已缓存 · 后台更新中'
        : '已缓存 · 自动更新';
    return html`
      <span class="muted small" role="status">${status}</span>
      ${button('更新缓存', { size: 'small', action: 'refresh-vocabulary-cache' })}
    `;
  }

  /**
   * Shows the work starting and how it ended.
   * @param {Promise<unknown>} work
   * @param {string} failurePrefix
   */
  async function follow(work, failurePrefix) {
    app.render();
    await work.catch((error) => app.toast(failurePrefix + errorMessage(error)));
    app.screens.refresh();
  }

  /**
   * @param {BookType} type
   * @param {boolean} [force]
   */
  function showCatalog(type, force) {
    app.state.ui.bookCatalogContentType = type;
    return follow(app.catalog.ensureBookCatalog(type, force), `${TYPE_LABELS[type]}词书加载失败：`);
  }

  const reload = () => app.library.loadLibrary(true, { refresh: true, waitForRefresh: true });

  const handleClick = delegate({
    '[data-wordbook-section]': ({ dataset }) => {
      app.state.library.wordbookSection = dataset.wordbookSection;
      app.navigateTo('books');
    },
    '[data-book-content]': ({ dataset }) => showCatalog(dataset.bookContent),
    '[data-select-book]': ({ dataset }) => app.library.selectWordbook(dataset.selectBook),
    '[data-select-phrase-book]': ({ dataset }) => app.library.selectPhraseBook(dataset.selectPhraseBook),
    '[data-action="retry-book-catalog"]': () => showCatalog(shownType(), true),
    '[data-action="retry-library"]': () => follow(reload(), '词书加载失败：'),
    '[data-action="refresh-vocabulary-cache"]': () => {
      app.toast('正在检查词库更新');
      return follow(reload(), '更新失败：');
    },
  });

  return { sections, render, handleClick };
}
