// The small part of Markdown that a model's reply may use. Every piece of its text goes through `html`.

import { html } from '../../lib/html.js';

/** @import { Content } from '../../lib/html.js' */
/** @typedef {{ markup: Content, end: number }} Block What some lines became, and the line after them. */

const FENCE = /^ {0,3}(`{3,}|~{3,})/;
const HEADING = /^ {0,3}#{1,6}[ \t]+(.*?)(?:[ \t]#+)?[ \t]*$/;
const DECORATION_ONLY = /^[-#*_|丨│｜:\s]+$/;
const RULE_CELL = /^:?-{3,}:?$/;
const LIST_MARKER = /^\s*[-+*][ \t]+/;
const BAR = /^[|丨│｜]$/;
/** Code, an escaped bar, or any one character. */
const CELL_PIECE = /`[^`]*`|\\\||[^]/g;
/** A run of three or more underscores is a blank to fill in, not emphasis. */
const INLINE = /`([^`]+)`|\*\*(.+?)\*\*|(?<!_)__([^_]+)__(?!_)|\*([^\s*](?:[^*]*[^\s*])?)\*/g;

/** @param {string} text */
export function replyMarkup(text) {
  const lines = text.split(/\r?\n/);
  const blocks = [];
  for (let index = 0; index < lines.length;) {
    const block = codeAt(lines, index) ??
      tableAt(lines, index) ?? { markup: lineMarkup(lines[index]), end: index + 1 };
    blocks.push(block.markup);
    index = block.end;
  }
  return html`${blocks}`;
}

/** @type {(lines: string[], start: number) => Block | null} */
function codeAt(lines, start) {
  const fence = FENCE.exec(lines[start])?.[1];
  if (!fence) return null;
  const closing = lines.findIndex((line, index) => index > start && line.trim() === fence);
  const end = closing < 0 ? lines.length : closing;
  return { markup: html`<pre><code>${lines.slice(start + 1, end).join('\n')}</code></pre>`, end: end + 1 };
}

/** @type {(lines: string[], start: number) => Block | null} */
function tableAt(lines, start) {
  const head = cellsOf(lines[start]);
  /** @param {number} index */
  const rowAt = (index) => {
    const cells = cellsOf(lines[index] ?? '');
    return cells?.length === head?.length ? cells : null;
  };
  if (!head || !rowAt(start + 1)?.every((cell) => RULE_CELL.test(cell))) return null;

  const rows = [];
  for (let row = rowAt(start + 2); row; row = rowAt(start + 2 + rows.length)) rows.push(row);
  const markup = html`<div class="assistant-table"><table>
    <thead><tr>${head.map((cell) => html`<th>${inline(cell)}</th>`)}</tr></thead>
    <tbody>${rows.map((row) => html`<tr>${row.map((cell) => html`<td>${inline(cell)}</td>`)}</tr>`)}</tbody>
  </table></div>`;
  return { markup, end: start + 2 + rows.length };
}

/**
 * Null for a line without a dividing bar.
 * @param {string} line
 */
function cellsOf(line) {
  const cells = [''];
  for (const piece of line.trim().match(CELL_PIECE) ?? []) {
    if (BAR.test(piece)) cells.push('');
    else cells[cells.length - 1] += piece;
  }
  if (cells.length === 1) return null;
  return cells.slice(cells[0] ? 0 : 1, cells.at(-1) ? undefined : -1).map((cell) => cell.trim());
}

/** @param {string} line */
function lineMarkup(line) {
  if (!line.trim()) return html`<div class="assistant-gap"></div>`;
  if (DECORATION_ONLY.test(line)) return null;
  const heading = HEADING.exec(line)?.[1];
  if (heading) return html`<h3>${inline(heading)}</h3>`;
  const text = line.replace(LIST_MARKER, '');
  return html`<p>${inline(cellsOf(text)?.filter(Boolean).join(' · ') ?? text)}</p>`;
}

/**
 * @param {string} text
 * @returns {Content}
 */
function inline(text) {
  const pieces = [];
  let position = 0;
  for (const { 0: whole, 1: code, 2: starred, 3: underlined, 4: emphasis, index } of text.matchAll(INLINE)) {
    pieces.push(withoutStrays(text.slice(position, index)));
    if (code) pieces.push(html`<code>${code}</code>`);
    else if (emphasis) pieces.push(html`<em>${inline(emphasis)}</em>`);
    else pieces.push(html`<strong>${inline(starred ?? underlined)}</strong>`);
    position = index + whole.length;
  }
  return [...pieces, withoutStrays(text.slice(position))];
}

/** @param {string} text */
function withoutStrays(text) {
  return text.replace(/\\\||[*|丨│｜]/g, (mark) => (mark === '\\|' ? '|' : ''));
}
