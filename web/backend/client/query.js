export const MERGE = 'resolution=merge-duplicates,return=minimal';
export const INSERT_ONCE = 'resolution=ignore-duplicates,return=minimal';
export const RETURN_ROWS = 'return=representation';

/** The page size for tables with wide rows. */
export const RECORD_PAGE_SIZE = 500;

/**
 * A table and its query. Every value is URL-encoded, so none can add a filter of its own.
 * @param {TemplateStringsArray} strings
 * @param {...(string | number | readonly string[])} values a list is joined by commas
 */
export function query(strings, ...values) {
  const encoded = values.map((value) => [value].flat().map(encodeURIComponent).join(','));
  return strings.reduce((text, next, index) => text + encoded[index - 1] + next);
}

/**
 * Column names from a text that separates them by white space.
 * @param {TemplateStringsArray} strings
 */
export function columns([names]) {
  return names.trim().split(/\s+/);
}

/**
 * A whole number within the limits; `fallback` for anything that is not a number.
 * @param {unknown} value
 * @param {{ min: number, max: number, fallback: number }} limits
 */
export function boundedInteger(value, { min, max, fallback }) {
  const number = Math.trunc(Number(value ?? NaN));
  return Number.isNaN(number) ? fallback : Math.min(max, Math.max(min, number));
}

/** @param {Date | number | string} moment */
export function isoTime(moment) {
  return new Date(moment).toISOString();
}

/**
 * The first row for each value of a column.
 * @param {import('./types.js').Row[]} rows
 * @param {string} column
 * @returns {Map<string, import('./types.js').Row>}
 */
export function firstRowBy(rows, column) {
  const first = new Map();
  for (const row of rows) if (!first.has(row[column])) first.set(row[column], row);
  return first;
}
