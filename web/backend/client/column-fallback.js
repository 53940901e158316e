import { errorMessage } from '../../lib/errors.js';
import { isNotFound } from './failures.js';

const MISSING_COLUMN_WORDING = /schema cache|does not exist|could not find/;

/**
 * Those of `columns` that the backend's failure says it does not have.
 * @param {unknown} error
 * @param {readonly string[]} columns
 */
export function missingColumns(error, columns) {
  const message = errorMessage(error).toLowerCase();
  if (!MISSING_COLUMN_WORDING.test(message)) return [];
  const words = new Set(message.match(/\w+/g));
  return columns.filter((column) => words.has(column));
}

/**
 * @param {readonly string[]} columns
 * @param {readonly string[]} unwanted
 */
export function without(columns, unwanted) {
  return columns.filter((column) => !unwanted.includes(column));
}

/**
 * @param {import('./types.js').Row} row
 * @param {readonly string[]} columns
 */
export function withOnly(row, columns) {
  return Object.fromEntries(Object.entries(row).filter(([column]) => columns.includes(column)));
}

/**
 * Repeats a read or write with fewer columns until an older backend knows them all.
 * @template T
 * @param {object} plan
 * @param {string[][]} plan.sets newest first; a missing column leads to the next set that does without it
 * @param {string[][]} [plan.optional] groups that are given up by themselves, staying on the same set
 * @param {boolean} [plan.notFoundIsMissing] a 404 that names no column leads to the next set
 * @param {(columns: string[]) => Promise<T>} attempt
 * @returns {Promise<T>}
 */
export async function withColumnFallback({ sets, optional = [], notFoundIsMissing = false }, attempt) {
  for (let remaining = sets; ;) {
    const [current, ...older] = remaining;
    try {
      return await attempt(current);
    } catch (error) {
      const [missing] = missingColumns(error, current);
      const group = optional.find((candidate) => candidate.includes(missing));
      if (group) remaining = remaining.map((set) => without(set, group));
      else if (missing) remaining = older.filter((set) => !set.includes(missing));
      else remaining = notFoundIsMissing && isNotFound(error) ? older : [];
      if (!remaining.length) throw error;
    }
  }
}
