import { html } from '../../lib/html.js';
import { detectLanguage } from '../../lib/language.js';
import { splitParagraphs } from '../../lib/sentences.js';
import { badge, button, card, cluster, iconButton, listGroup, listRow, page } from '../../ui/index.js';
import { readingText, usesLineBreaks } from '../reader/reading-text.js';
import { bookCover, kindLabel } from './library-view.js';

/** @import { Content } from '../../lib/html.js' */

/**
 * What can be done with a work. It changes while the text is being read, and is repainted by itself.
 * @param {Work} work
 * @param {import('./translations.js').TranslationJob | undefined} job
 */
export function workActions({ article }, job) {
  const look = /** @type {const} */ ({ variant: 'ghost', size: 'small' });
  const translate = button(job ? `翻译中 ${job.completed}/${job.total}` : 'AI 翻译', {
    ...look,
    icon: 'translate',
    action: 'article-translate',
    disabled: Boolean(job),
  });
  return [
    article?.sourceType !== 'ai' && translate,
    article && [
      button(article.favorite ? '★ 已收藏' : '☆ 收藏文章', {
        ...look,
        attrs: { 'data-article-favorite': article.id },
      }),
      iconButton('trash', '删除文章', { ...look, attrs: { 'data-article-delete': article.id } }),
    ],
  ];
}

/**
 * @param {Work} work
 * @param {Content} actions
 */
export function contentsPage({ title, author, book, passages }, actions) {
  const rows = passages.map(({ title: name, chapterId }, index) =>
    listRow({
      title: name,
      leading: html`<span class="article-chapter-number">${index + 1}</span>`,
      clickable: true,
      attrs: { 'data-article-chapter': chapterId },
    }),
  );
  return page(
    { width: 'narrow' },
    html`<header class="article-contents-header">
      ${book && bookCover(book.titleEn)}
      <div class="grow">
        <h1 data-fitted-title>${title}</h1>
        <p class="muted">${author && `${author} · `}${passages.length} 章</p>
        ${book && html`<p class="muted small">${book.frontMatter}</p>`}
        <div class="cluster" data-article-actions>${actions}</div>
      </div>
    </header>`,
    listGroup({ title: '目录' }, rows),
    book && credit(book),
  );
}

/**
 * @param {Work} work
 * @param {number} index
 * @param {{ text: Content, controls: Content, actions: Content, mark: Content }} parts
 */
export function readingPage(work, index, { text, controls, actions, mark }) {
  const passage = work.passages[index];
  return page(
    { className: 'article-page' },
    html`<div class="article-toolbar">${controls}<div class="cluster" data-article-actions>${actions}</div></div>`,
    html`<article class="card article-paper">
      ${heading(work, index)}${text}
      <footer class="article-end">
        ${work.hasChapters && chapterStep(work.passages[index - 1], '上一章')}
        <div class="article-mark" data-article-mark>${mark}</div>
        ${work.hasChapters && chapterStep(work.passages[index + 1], '下一章')}
      </footer>
    </article>`,
    translationCard(passage),
    work.book && credit(work.book),
  );
}

/**
 * @param {Work} work
 * @param {number} index
 */
function heading({ title, author, article, hasChapters, passages }, index) {
  const kind = article && [author, kindLabel(article)].filter(Boolean).join(' · ');
  const words = article?.words ?? [];
  return html`<header class="article-heading">
    <p>${hasChapters ? `${title} · ${index + 1}/${passages.length}` : kind}</p>
    <h1 data-fitted-title>${passages[index].title}</h1>
    ${words.length > 0 && cluster(words.map((word) => badge(word, 'brand')))}
    <small>单击单词查词 · 双击句子看译文 · 长按看整段译文</small>
  </header>`;
}

/**
 * @param {Passage | undefined} target
 * @param {string} label
 */
function chapterStep(target, label) {
  const attrs = { 'data-article-chapter': target?.chapterId, title: target?.title };
  return button(label, { variant: 'ghost', disabled: !target, attrs });
}

/** @param {Passage} passage */
function translationCard(passage) {
  const { translation } = readingText(passage);
  if (!translation) return null;
  const translated = detectLanguage(translation) === 'en' ? '英文译文' : '中文译文';
  const paragraphs = splitParagraphs(translation, { lineBreaks: usesLineBreaks(passage) });
  return card(
    {
      title: passage.translatedFromLanguage === 'zh' ? '中文原文' : translated,
      className: 'article-paper article-translation',
    },
    html`<div>${paragraphs.map((paragraph) => html`<p>${paragraph}</p>`)}</div>`,
  );
}

/** @param {ReaderBook} book */
function credit({ source, license }) {
  return html`<p class="article-credit muted small">${source}<br />${license}</p>`;
}
