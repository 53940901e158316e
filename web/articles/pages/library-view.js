import { localDateKey } from '../../lib/dates.js';
import { html } from '../../lib/html.js';
import { englishOfStories } from '../../lib/story-text.js';
import {
  badge,
  button,
  cluster,
  emptyState,
  errorState,
  iconButton,
  loadingState,
  page,
  segmented,
  tabs,
} from '../../ui/index.js';
import { isBookChapterCopy } from './works.js';

/** @import { Content } from '../../lib/html.js' */

/**
 * @typedef {object} LibraryModel
 * @property {string} filter
 * @property {import('./shelf.js').Status} status
 * @property {ArticleRecord[]} articles
 * @property {{ value?: BookEntry[], error?: string }} [catalogue] while the books are chosen
 */

/** @type {Record<string, string>} */
const KIND_LABELS = { ai: 'AI 记忆文章', curated: '精选文章', imported: '已获授权文章', manual: '自建文章' };
/** "绿野仙踪（入门改写本）" */
const TITLE_AND_EDITION = /^(.+?)(?:（(.+)）)?$/;

/** @param {{ sourceType: string }} article */
export function kindLabel({ sourceType }) {
  return KIND_LABELS[sourceType] ?? '文章';
}

/**
 * @param {LibraryModel} model
 * @param {Content} [favoriteTabs] when it is shown as a tab of the favourites
 */
export function libraryPage(model, favoriteTabs) {
  const actions = [
    button('AI 生成', { icon: 'sparkles', route: 'ai-story' }),
    button('导入文章', { variant: 'primary', icon: 'plus', action: 'article-import' }),
  ];
  const articles = model.articles.filter((article) => !isBookChapterCopy(article));
  const favorites = articles.filter(({ favorite }) => favorite);
  const filters = (favoriteTabs ? segmented : tabs)({
    label: '文章分类',
    attribute: 'data-article-filter',
    current: model.filter,
    items: [
      { value: 'classics', label: '经典书籍' },
      { value: 'all', label: '自建文章 ', count: articles.length },
      { value: 'favorites', label: '已收藏 ', count: favorites.length },
    ],
  });
  return page(
    favoriteTabs
      ? { title: '我的单词本', actions }
      : { title: '个人文章', subtitle: '文章仅本机保存', actions },
    favoriteTabs,
    html`<div>${filters}</div>`,
    model.catalogue
      ? bookShelf(model.catalogue)
      : articleList(model, model.filter === 'favorites' ? favorites : articles),
  );
}

/** @param {string} [reason] */
export function bookFailure(reason) {
  return errorState('书籍读取失败', {
    text: reason,
    actions: button('重试', { action: 'article-retry-books' }),
  });
}

export function libraryFailure() {
  return errorState('文章库读取失败', { actions: button('重试', { action: 'article-retry' }) });
}

/** @param {NonNullable<LibraryModel['catalogue']>} catalogue */
function bookShelf({ value: books, error }) {
  if (error) return bookFailure(error);
  return books ? html`<div class="grid article-books">${books.map(bookCard)}</div>` : loadingState();
}

/** @param {BookEntry} book */
function bookCard({ id, title, titleEn, author, chapterCount }) {
  const [, name, edition] = TITLE_AND_EDITION.exec(title) ?? [];
  return html`<button type="button" class="card card-link article-book" data-reader-book="${id}">
    ${bookCover(titleEn)}
    <span class="article-book-text">
      <strong>${name}</strong>
      <span class="muted small">${author}</span>
      ${cluster(edition && badge(edition, 'brand'), badge(`${chapterCount} 章`))}
    </span>
  </button>`;
}

/** @param {string} titleEn */
export function bookCover(titleEn) {
  return html`<span class="article-cover" lang="en">${titleEn.replace(/\s*\(.*\)$/, '')}</span>`;
}

/**
 * @param {LibraryModel} model
 * @param {ArticleRecord[]} articles
 */
function articleList({ status, filter }, articles) {
  if (status === 'error') return libraryFailure();
  if (articles.length > 0) return html`<div class="grid article-cards">${articles.map(articleCard)}</div>`;
  if (status === 'loading') return loadingState();
  if (filter === 'favorites')
    return emptyState('还没有收藏文章', { icon: 'star', text: '点亮文章上的星标，它就会出现在这里。' });
  return emptyState('还没有文章记录', {
    icon: 'article',
    text: '导入想读的文章，或者先从一本经典书籍读起。',
    actions: button('看看经典书籍', {
      variant: 'soft',
      icon: 'book',
      attrs: { 'data-article-filter': 'classics' },
    }),
  });
}

/** @param {ArticleRecord} article */
function articleCard(article) {
  const { id, title, words, chapters, favorite, createdAt } = article;
  const labels = cluster(
    badge(kindLabel(article), article.sourceType === 'ai' ? 'brand' : 'neutral'),
    words.length > 0 && badge(`${words.length} 个目标词`),
    chapters.length > 0 && badge(`${chapters.length} 章`),
  );
  return html`<article class="card article-card">
    ${labels}
    <button type="button" class="article-card-open" data-article-open="${id}">
      <strong>${title}</strong>
      <span>${plainExcerpt(article)}</span>
    </button>
    <footer>
      <span class="grow muted small">${localDateKey(new Date(createdAt))}</span>
      ${iconButton('star', favorite ? '取消收藏' : '收藏文章', {
        size: 'small',
        pressed: favorite,
        attrs: { 'data-article-favorite': id },
      })}
      ${iconButton('trash', '删除文章', { size: 'small', attrs: { 'data-article-delete': id } })}
    </footer>
  </article>`;
}

/**
 * The excerpt without the Markdown that a stored text begins with.
 * @param {ArticleRecord} article
 */
function plainExcerpt({ excerpt, content, sourceType }) {
  return (
    (sourceType === 'ai' && englishOfStories(content)) || excerpt.replace(/^## /, '').replaceAll(' ## ', ' ')
  );
}
