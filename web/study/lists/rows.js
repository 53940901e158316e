// The pieces that every list of words is made of.
import { html } from '../../lib/html.js';
import { iconButton, meaningMarkup } from '../../ui/index.js';

/** @import { Content } from '../../lib/html.js' */

/** @param {string} text */
export function speakButton(text) {
  return iconButton('volume', `朗读 ${text}`, { size: 'small', attrs: { 'data-speak': text } });
}

/** @param {string} meaning one line for each part of speech */
export function rowMeaning(meaning) {
  return html`<span class="word-row-meaning">${meaningMarkup(meaning)}</span>`;
}

/**
 * @param {{ word: string, spoken?: boolean, meaning: string, note?: Content }} row
 */
export function wordRow({ word, spoken = true, meaning, note }) {
  return html`<li class="word-row">
    <span class="word-row-word"><strong lang="en">${word}</strong></span>
    ${spoken && speakButton(word)}${rowMeaning(meaning)}
    ${note && html`<span class="muted small">${note}</span>`}
  </li>`;
}

/** @param {Content} rows */
export function wordList(rows) {
  return html`<ul class="card card-flush word-list">${rows}</ul>`;
}

/**
 * One page of a list. A page number beyond either end means that end.
 * @template T
 * @param {readonly T[]} all
 * @param {number} wanted counted from 0
 * @param {number} size
 */
export function pageOf(all, wanted, size) {
  const pageCount = Math.max(1, Math.ceil(all.length / size));
  const page = Math.min(pageCount - 1, Math.max(0, wanted));
  return { page, pageCount, shown: all.slice(page * size, (page + 1) * size) };
}
