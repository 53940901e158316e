import { findAll } from '../../lib/dom.js';

/**
 * What to draw for one page: a band of an element.
 * @typedef {object} Page
 * @property {HTMLElement} element
 * @property {number} top
 * @property {number} height
 * @property {Set<Element>} leftOut what belongs to other pages. The renderer copies and measures the whole
 *   document for every picture, so without this a long document would take quadratic time.
 */

/** The 273 mm between the margins, in pixels. */
const PAGE_HEIGHT = 1031;
/** Leaves room for the footer. */
const GUIDE_PAGE_HEIGHT = 990;
const SMALLER_TABLE_SIZES_PT = [8.5, 8, 7.5, 7, 6.5, 6, 5.5];

/**
 * Rearranges the document where it has to.
 * @param {Document} printed
 * @returns {Iterable<Page>}
 */
export function paginate(printed) {
  const sheets = findAll(printed, '.dictation-page');
  if (sheets.length > 0) {
    sheets.forEach(shrinkToFit);
    return wholePages(sheets);
  }
  const entries = findAll(printed, '.guide-entry');
  return entries.length > 0 ? wholePages(guidePages(printed, entries)) : slices(printed.body);
}

/** @param {HTMLElement[]} sections */
function wholePages(sections) {
  return sections.map((element) => ({
    element,
    top: 0,
    height: heightOf(element),
    leftOut: new Set(sections.filter((other) => other !== element)),
  }));
}

/**
 * A sheet always holds its fifty questions. Long ones get smaller type rather than a squashed picture.
 * @param {HTMLElement} sheet
 */
function shrinkToFit(sheet) {
  const [table] = findAll(sheet, 'table');
  for (const size of SMALLER_TABLE_SIZES_PT) {
    if (heightOf(sheet) <= PAGE_HEIGHT) return;
    table.style.fontSize = `${size}pt`;
  }
}

/**
 * @param {Document} printed
 * @param {HTMLElement[]} entries
 */
function guidePages(printed, entries) {
  const header = findAll(printed, '.print-header');
  const footer = findAll(printed, '.print-footer');
  printed.body.replaceChildren();
  const addPage = () => printed.body.appendChild(printed.createElement('section'));

  let page = addPage();
  page.append(...header);
  for (const entry of entries) {
    const holdsAnEntry = page.querySelector('.guide-entry') !== null;
    page.append(entry);
    if (holdsAnEntry && heightOf(page) > GUIDE_PAGE_HEIGHT) {
      page = addPage();
      page.append(entry);
    }
  }
  page.append(...footer);
  return findAll(printed, 'body > section');
}

/**
 * Cuts below the last table row that fits.
 * @param {HTMLElement} body
 * @returns {Generator<Page>}
 */
function* slices(body) {
  const total = heightOf(body);
  const rows = findAll(body, 'tbody tr').map((row) => {
    const { top, bottom } = row.getBoundingClientRect();
    return { row, top, bottom };
  });
  for (let start = 0; start < total;) {
    const limit = start + PAGE_HEIGHT;
    const lastRow = rows.filter(({ bottom }) => bottom > start && bottom <= limit).at(-1);
    // The rest goes on this page when it fits, or the footer would have a page of its own.
    const end = total <= limit ? total : (lastRow?.bottom ?? limit);
    const above = rows.filter(({ bottom }) => bottom <= start);
    const below = rows.filter(({ top }) => top >= end);
    const removedHeight = above.reduce((sum, { top, bottom }) => sum + bottom - top, 0);
    const leftOut = new Set([...above, ...below].map(({ row }) => row));
    yield { element: body, top: start - removedHeight, height: end - start, leftOut };
    start = end;
  }
}

/** @param {HTMLElement} element */
function heightOf(element) {
  return Math.ceil(element.getBoundingClientRect().height);
}
