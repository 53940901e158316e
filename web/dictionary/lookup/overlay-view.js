import { html } from '../../lib/html.js';
import { displayIpa } from '../../lib/items.js';
import { meaningText } from '../../lib/meanings.js';
import { button, emptyState, iconButton, searchInput, sheet } from '../../ui/index.js';
import { rowIdentity } from './steady-results.js';

export const LONGEST_QUERY = 80;

export function overlayMarkup() {
  const field = searchInput({
    label: '全局查词',
    name: 'query',
    attrs: {
      placeholder: '英文词、词组或中文释义',
      maxlength: LONGEST_QUERY,
      autocomplete: 'off',
      spellcheck: 'false',
    },
  });
  const frame = {
    title: '全局查词',
    className: 'lookup-sheet',
    close: iconButton('close', '关闭', { attrs: { 'data-global-lookup-close': true } }),
    attrs: { role: 'dialog', 'aria-modal': 'true', 'aria-label': '全局查词', tabindex: -1 },
  };
  const body = html`
    <form class="lookup-form" role="search">${field}${button('搜索', { type: 'submit', variant: 'primary' })}</form>
    <div class="lookup-history"></div>
    <p class="lookup-status" role="status"></p>
    <div class="lookup-results"></div>
  `;
  return html`<div id="globalLookup" class="modal-mask">${sheet(frame, body)}</div>`;
}

/** @param {readonly SearchHit[]} entries */
export function historyMarkup(entries) {
  return entries.length > 0 && html`<span class="muted small">最近查过</span>${entries.map(historyEntry)}`;
}

/**
 * @param {SearchHit} hit
 * @param {number} index
 */
function historyEntry({ display_text: word }, index) {
  return html`<span class="lookup-history-entry">
    <button type="button" lang="en" data-lookup-history="${index}">${word}</button>
    ${iconButton('close', `删除 ${word}`, { size: 'small', attrs: { 'data-lookup-history-remove': index } })}
  </span>`;
}

export function hintMarkup() {
  return emptyState('查单词、词组或中文释义', { icon: 'search', text: '拼写不准也能找到，离线同样可用' });
}

/** @param {readonly SearchHit[]} rows */
export function resultsMarkup(rows) {
  return rows.length ? rows.map(resultRow) : emptyState('没有找到匹配词条', { icon: 'search' });
}

/** @param {SearchHit} hit */
function resultRow(hit) {
  const ipa = displayIpa(hit.ipa_us || hit.ipa_uk);
  return html`<button type="button" class="lookup-result" data-lookup-result="${rowIdentity(hit)}">
    <span class="lookup-result-head">
      <strong lang="en">${hit.display_text}</strong>${ipa && html`<span class="muted">/${ipa}/</span>`}
      <small>${hit.source_label}</small>
    </span>
    <span class="lookup-result-meaning">${meaningText(hit).replaceAll('\n', '；')}</span>
  </button>`;
}
