import { attributes, html } from '../lib/html.js';
import { button } from './buttons.js';
import { elementAttributes } from './element.js';
import { appIcon } from './icons.js';
import { iconTile } from './layout.js';

/** @import { Content } from '../lib/html.js' */
/** @import { Attributes, ElementOptions, Tone } from './element.js' */

/**
 * @typedef {object} RowParts
 * @property {Content} title
 * @property {Content} [subtitle]
 * @property {string} [icon]
 * @property {Content} [leading] in place of an icon: an avatar, a check box
 * @property {Content} [value] quiet text at the far end
 * @property {Content} [trailing] controls at the far end, or what replaces a clickable row's chevron
 * @property {Tone} [tone]
 * @property {string} [href] makes the row a link
 * @property {boolean} [clickable] makes the row a button, as an `action` or a `route` does
 * @property {boolean} [disabled]
 */

/** @param {RowParts & ElementOptions} options */
export function listRow(options) {
  const { title, subtitle, icon, leading, value, trailing, tone, href, disabled } = options;
  const classes = ['list-row', tone && `tone-${tone}`];
  const inside = html`${icon ? iconTile(icon, tone) : leading}
    <span class="list-row-text"><span>${title}</span>${subtitle && html`<small>${subtitle}</small>`}</span>
    ${value != null && html`<span class="list-row-value">${value}</span>`}`;
  const end = trailing ?? appIcon('chevron-right');

  if (href) return html`<a ${elementAttributes(classes, options, { href })}>${inside}${end}</a>`;
  if (options.clickable || options.action || options.route) {
    const own = { type: 'button', disabled };
    return html`<button ${elementAttributes(classes, options, own)}>${inside}${end}</button>`;
  }
  return html`<div ${elementAttributes(classes, options)}>${inside}${trailing}</div>`;
}

/**
 * Rows in one card, under an optional caption.
 * @param {ElementOptions & { title?: Content }} options
 * @param {...Content} rows
 */
export function listGroup(options, ...rows) {
  return html`<section ${elementAttributes(['list-group'], options)}>
    ${options.title && html`<h2>${options.title}</h2>`}
    <div class="card card-flush">${rows}</div>
  </section>`;
}

/**
 * @template Row
 * @param {ElementOptions & {
 *   label: string,
 *   columns: readonly { title: Content, cell: (row: Row, index: number) => Content, align?: 'center' | 'end' }[],
 *   rows: readonly Row[],
 *   rowAttrs?: (row: Row) => Attributes,
 * }} options
 */
export function table(options) {
  const { label, columns, rows, rowAttrs } = options;
  const aligned = columns.map(({ align }) => attributes({ class: align && `align-${align}` }));
  const head = columns.map(({ title }, at) => html`<th scope="col" ${aligned[at]}>${title}</th>`);
  const body = rows.map((row, index) => {
    const cells = columns.map(({ cell }, at) => html`<td ${aligned[at]}>${cell(row, index)}</td>`);
    return html`<tr ${attributes(rowAttrs?.(row) ?? {})}>${cells}</tr>`;
  });
  return html`<div ${elementAttributes(['table-scroll'], options)}>
    <table class="table" aria-label="${label}"><thead><tr>${head}</tr></thead><tbody>${body}</tbody></table>
  </div>`;
}

/**
 * Nothing when there is only one page. Each button carries the page it leads to in `attribute`.
 * @param {{ page: number, pageCount: number, attribute: string, label?: Content }} options pages count from 0
 */
export function pager({ page, pageCount, attribute, label = `${page + 1} / ${pageCount}` }) {
  if (pageCount <= 1) return html``;
  /** @type {(text: string, target: number) => Content} */
  const step = (text, target) =>
    button(text, {
      size: 'small',
      disabled: target < 0 || target >= pageCount,
      attrs: { [attribute]: target },
    });
  return html`<nav class="pager" aria-label="分页">
    ${step('上一页', page - 1)}<span>${label}</span>${step('下一页', page + 1)}
  </nav>`;
}
