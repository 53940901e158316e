import { html } from '../lib/html.js';
import { RARE_MARKER, shownMeaningLines, splitLabel } from '../lib/meanings.js';

/** @typedef {(senses: string) => import('../lib/html.js').Content} SenseMarkup Draws a line's senses. */

/**
 * A meaning, one row for each part of speech. Rare senses keep their own rows, under a badge.
 * @param {import('../lib/meanings.js').Meaningful} item
 * @param {string} [fallback]
 * @param {SenseMarkup} [senseMarkup]
 */
export function meaningMarkup(item, fallback = '暂无释义', senseMarkup) {
  const lines = shownMeaningLines(item);
  return lines.length ? meaningRows(lines, senseMarkup) : meaningRows([fallback]);
}

/**
 * @param {readonly string[]} lines shown as they are
 * @param {SenseMarkup} [senseMarkup]
 */
export function meaningRows(lines, senseMarkup = (text) => text) {
  return html`<span class="meanings">${lines.map((line) => meaningRow(line, senseMarkup))}</span>`;
}

/**
 * @param {string} line
 * @param {SenseMarkup} senseMarkup
 */
function meaningRow(line, senseMarkup) {
  const { label, body } = splitLabel(line);
  const badge = RARE_MARKER.test(body) && html`<span class="meaning-rare" title="熟词僻义">僻</span>`;
  const text = body.replace(RARE_MARKER, '').replace(/；\s*僻\s*[:：]/g, '；');
  return html`<span class="meaning-line">${label && html`<span class="meaning-label">${label} </span>`}${badge}<span class="meaning-text">${senseMarkup(text)}</span></span>`;
}
