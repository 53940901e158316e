// What each tab of the detail page holds.
import { html } from '../../lib/html.js';
import {
  button,
  chip,
  cluster,
  emptyState,
  exampleSentenceMarkup,
  loadingState,
  wordRootEquationMarkup,
} from '../../ui/index.js';
import { labelOf, pageLabel } from './examples.js';
import { collocationsOf, derivativesOf, inflectionsOf, synonymsOf } from './word-lists.js';

/** @import { Content } from '../../lib/html.js' */
/** @typedef {{ availability: 'content' | 'empty' | 'loading' | 'error' | 'login', content: Content }} Tab */
/** @typedef {(item: StudyItem, facts: ItemFacts, expanded: boolean) => Tab} TabMaker */

const SHOWN_AT_FIRST = { collocations: 5, derivatives: 6 };
const MAX_RELATED_WORDS = 20;

export const nothingMarkup = () => emptyState('暂无相关内容', { compact: true });

/**
 * @param {string} status
 * @param {{ retry: string, loading?: string, failed?: string }} words
 * @returns {Tab}
 */
function withoutContent(status, { retry, loading = '正在读取…', failed = '读取失败，请重试' }) {
  if (status === 'ready') return { availability: 'empty', content: null };
  if (status === 'login')
    return {
      availability: 'login',
      content: button('登录后查看资料', { variant: 'link', action: 'word-note-login' }),
    };
  if (status !== 'error')
    return { availability: 'loading', content: loadingState(loading, { compact: true }) };
  const actions = button('重新读取', { size: 'small', action: retry });
  return { availability: 'error', content: emptyState(failed, { compact: true, actions }) };
}

/**
 * @param {readonly unknown[]} rows
 * @param {ItemFacts} facts
 * @param {Content} content
 * @returns {Tab}
 */
function fromDetail(rows, { detailStatus }, content) {
  return rows.length
    ? { availability: 'content', content }
    : withoutContent(detailStatus, { retry: 'retry-word-details' });
}

/**
 * @param {keyof typeof SHOWN_AT_FIRST} tab
 * @param {import('./word-lists.js').ListedWord[]} words
 * @param {boolean} expanded
 */
function wordList(tab, words, expanded) {
  const limit = SHOWN_AT_FIRST[tab];
  const rows = words.slice(0, expanded ? Infinity : limit).map(
    ({ text, meaning, source, sentence }) => html`<li>
      <strong lang="en">${text}</strong><span>${meaning}</span>
      ${source && html`<small class="truncate" title="${source}">${source}</small>`}
      ${sentence && html`<p><span lang="en">${exampleSentenceMarkup(sentence[0])}</span> ${sentence[1]}</p>`}
    </li>`,
  );
  const attrs = { 'data-item-study-expand': tab, 'aria-expanded': String(expanded) };
  const toggle = button(expanded ? '收起' : `查看全部 ${words.length}`, {
    variant: 'link',
    size: 'small',
    attrs,
  });
  return html`<ul class="detail-words">${rows}</ul>${words.length > limit && toggle}`;
}

/** @type {TabMaker} */
function collocations(item, facts, expanded) {
  const words = collocationsOf(item, facts);
  return fromDetail(words, facts, wordList('collocations', words, expanded));
}

/** @type {TabMaker} */
function derivatives(_item, facts, expanded) {
  const words = derivativesOf(facts);
  return fromDetail(words, facts, wordList('derivatives', words, expanded));
}

/** @type {TabMaker} */
function inflections(item, facts) {
  const groups = inflectionsOf(item, facts);
  const cells = groups.map(
    ({ label, forms }) => html`<div><dt>${label}</dt><dd lang="en">${forms.join(' / ')}</dd></div>`,
  );
  return fromDetail(groups, facts, html`<dl class="word-forms">${cells}</dl>`);
}

/** @type {TabMaker} */
function synonyms(_item, facts) {
  const { materials, relations } = facts;
  const fromBook = (materials?.entry?.distinctions ?? []).map(
    (row) => html`<li>
      <strong>${row.title}</strong><small>${labelOf('词书辨析', pageLabel(row))}</small>
      ${row.paragraphs.map((/** @type {string} */ text) => html`<p>${text}</p>`)}
    </li>`,
  );
  const shared = synonymsOf(facts).map(
    ({ word, meaning, distinction }) =>
      html`<li><strong lang="en">${word}</strong><span>${meaning}</span><p>${distinction}</p></li>`,
  );
  const pending = [
    withoutContent(materials?.eligible ? materials.status : 'ready', {
      retry: 'retry-book-materials',
      loading: '正在读取词书辨析…',
      failed: '词书辨析读取失败',
    }),
    withoutContent(relations?.status ?? 'ready', { retry: 'retry-word-relations' }),
  ];
  const waiting = pending.find(({ content }) => content) ?? pending[0];
  if (!fromBook.length && !shared.length) return waiting;
  return {
    availability: 'content',
    content: html`<ul class="detail-words">${fromBook}${shared}</ul>${waiting.content}`,
  };
}

/** @type {TabMaker} */
function roots(item, { relations, topics }) {
  const retry = 'retry-word-relations';
  if (relations?.status !== 'ready') return withoutContent(relations?.status ?? 'ready', { retry });
  const analysis = relations.entry?.roots;
  const equation = wordRootEquationMarkup(item.word, analysis);
  const related = (analysis?.relatedWords ?? [])
    .slice(0, MAX_RELATED_WORDS)
    .map(({ word, meaning }) => html`<li><strong lang="en">${word}</strong><span>${meaning}</span></li>`);
  if (!equation && !topics.list.length && !related.length) return withoutContent('ready', { retry });

  const links = topics.list.map(({ categoryId, itemId, title }) =>
    chip(title, {
      icon: 'blocks',
      attrs: { 'data-word-relation-topic': itemId, 'data-word-relation-category': categoryId },
    }),
  );
  const content = [
    equation ? html`<p class="word-equation">${equation}</p>` : html`<p class="muted">暂无构词解析</p>`,
    related.length > 0 && html`<h3>同根词</h3><ul class="detail-words">${related}</ul>`,
    links.length > 0 && html`<h3>查看关联专题</h3>${cluster(links)}`,
    withoutContent(topics.status, { retry, loading: '正在读取专题…', failed: '关联专题读取失败' }).content,
  ];
  return { availability: 'content', content };
}

/** @type {Record<string, TabMaker>} */
export const REFERENCE_TABS = { collocations, inflections, derivatives, synonyms, roots };
