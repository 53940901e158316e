/** @import { Row } from './types.js' */

/**
 * The first of these columns that has a value. A service may spell each in snake case or in camel case.
 * @param {Row | null | undefined} row
 * @param {...string} names in snake case
 * @returns {any}
 */
export function column(row, ...names) {
  for (const name of names) {
    const value = row?.[name] ?? row?.[camelCase(name)];
    if (value != null && value !== '') return value;
  }
  return null;
}

/** @type {Map<string, string>} */
const camelNames = new Map();

/** @param {string} name */
function camelCase(name) {
  const camel = camelNames.get(name) ?? name.replace(/_(.)/g, (_, letter) => letter.toUpperCase());
  camelNames.set(name, camel);
  return camel;
}

/**
 * @param {Row | Row[] | null | undefined} answer a list, or an envelope around one
 * @returns {Row[]}
 */
export function rowsOf(answer) {
  return Array.isArray(answer) ? answer : (answer?.items ?? answer?.results ?? []);
}
