import { html } from '../lib/html.js';
import { card, emptyState, listGroup, listRow } from '../ui/index.js';
import { matchingSections } from './appendix-data.js';

/** @import { Category, Section } from './appendix-data.js' */

/** @type {Record<string, string>} */
const CATEGORY_ICONS = {
  'irregular-verbs': 'swap',
  numerals: 'list',
  'weekdays-months': 'calendar',
  'measurement-units': 'gauge',
  'countries-regions': 'flag',
  'continents-oceans': 'globe',
  'word-formation': 'blocks',
};

const nothingFound = () => emptyState('没有找到相关内容', { icon: 'search' });

/**
 * @param {Category[]} categories
 * @param {string} query
 */
export function directoryMarkup(categories, query) {
  const rows = categories.flatMap((category) => {
    const sections = matchingSections(category, query);
    return sections.length ? categoryRow(category, sections) : [];
  });
  return rows.length ? listGroup({}, rows) : nothingFound();
}

/**
 * @param {Category} category
 * @param {Section[]} sections
 */
function categoryRow({ id, title }, sections) {
  const rowCount = sections.reduce((count, { rows }) => count + rows.length, 0);
  const contents = sections.length > 1 ? sections.map((section) => section.title) : sections[0].columns;
  return listRow({
    icon: CATEGORY_ICONS[id] ?? 'bookmark',
    title,
    subtitle: contents.join(' · '),
    value: rowCount ? `${rowCount} 条` : null,
    clickable: true,
    attrs: { 'data-appendix-id': id },
  });
}

/**
 * @param {Category} category
 * @param {string} query
 */
export function categoryMarkup(category, query) {
  const sections = matchingSections(category, query);
  return sections.length ? sections.map(sectionMarkup) : nothingFound();
}

/** @param {Section} section */
function sectionMarkup(section) {
  const { title, paragraphs, rows, notes } = section;
  return card(
    { title, className: 'appendix-section' },
    paragraphs.map((paragraph) => html`<p>${paragraph}</p>`),
    rows.length > 0 && tableMarkup(section),
    notes.length > 0 && html`<ul class="appendix-notes">${notes.map((note) => html`<li>${note}</li>`)}</ul>`,
  );
}

/** @param {Section} section */
function tableMarkup({ title, columns, rows }) {
  const head = columns.map((column) => html`<th scope="col">${column}</th>`);
  const body = rows.map((cells) => html`<tr>${cells.map((cell) => html`<td>${cell}</td>`)}</tr>`);
  return html`<div class="table-scroll" data-scroll>
    <table class="table" aria-label="${title}">
      ${head.length > 0 && html`<thead><tr>${head}</tr></thead>`}<tbody>${body}</tbody>
    </table>
  </div>`;
}
