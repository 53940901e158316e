import { html } from '../../lib/html.js';
import { cleanText, LIMITS } from '../text.js';

/** @typedef {{ word?: string, meaning?: string, promptText?: string }} TableItem */
/** @typedef {{ blankAnswers?: boolean, direction?: string }} TableOptions */

export const WORD_TABLE_STYLES = html`<style>
  .word-table { table-layout: fixed; font-size: 9pt; line-height: 1.3; }
  .word-table td { height: 8.6mm; padding: 0.35em 0.6em; }
  .word-table td + td { border-left: 1px solid var(--border); }
  .word-table .word { font-size: 1.1em; }
  .word-table .even td { background: var(--faint); }
</style>`;

/**
 * Two items in each row.
 * @param {readonly TableItem[]} items
 * @param {TableOptions} [options]
 */
export function vocabularyTable(items, options = {}) {
  const length = Math.ceil(items.length / 2);
  // A class rather than `:nth-child`, because a long list is drawn with only one page's rows present.
  const rows = Array.from(
    { length },
    (_, row) =>
      html`<tr class="${row % 2 === 1 && 'even'}">
        ${cells(items[2 * row], options)}${cells(items[2 * row + 1], options)}
      </tr>`,
  );
  return html`<table class="word-table">
    <thead>
      <tr><th>Word</th><th>Meaning</th><th>Word</th><th>Meaning</th></tr>
    </thead>
    <tbody>${rows}</tbody>
  </table>`;
}

/**
 * @param {TableItem | undefined} item
 * @param {TableOptions} options
 */
function cells(item = {}, options) {
  const [word, meaning] = sides(item, options);
  return html`<td class="word">${word}</td><td>${meaning}</td>`;
}

/**
 * @param {TableItem} item
 * @param {TableOptions} options
 */
function sides(item, { blankAnswers, direction }) {
  if (!blankAnswers) return [cleanText(item.word, LIMITS.word), cleanText(item.meaning, LIMITS.meaning)];
  const prompt = cleanText(item.promptText, LIMITS.meaning);
  return direction === 'zh_to_en' ? ['', prompt] : [prompt, ''];
}
