import { HOUR_MS } from '../../lib/dates.js';
import { sha256Hex } from '../../lib/ids.js';
import { invalidArguments } from './schema.js';

const BEIJING_OFFSET_MS = 8 * HOUR_MS;
const FNV_PRIME = 16777619;
const FNV_STARTS = [2166136261, 2246822507, 3266489909, 668265263];

/**
 * The same values always give the same UUID, so that a retry makes its writes under the ids it used before.
 * @param {...unknown} values
 */
export async function stableId(...values) {
  const joined = values
    .map((value) => (typeof value === 'string' ? value : JSON.stringify(value)))
    .join('\u0001');
  const digits = globalThis.crypto?.subtle ? await sha256Hex(joined) : FNV_STARTS.map(fnvOf(joined)).join('');
  /** @type {(from: number, to: number) => string} */
  const part = (from, to) => digits.slice(from, to);
  return `${part(0, 8)}-${part(8, 12)}-5${part(13, 16)}-a${part(17, 20)}-${part(20, 32)}`;
}

/** @type {(text: string) => (start: number) => string} */
const fnvOf = (text) => (start) => {
  const hash = text.split('').reduce((sum, unit) => Math.imul(sum ^ unit.charCodeAt(0), FNV_PRIME), start);
  return (hash >>> 0).toString(16).padStart(8, '0');
};

/**
 * The date in Beijing, by which tasks and assignments run.
 * @param {number | Date} [time]
 */
export function calendarDay(time = Date.now()) {
  return new Date(Number(time) + BEIJING_OFFSET_MS).toISOString().slice(0, 10);
}

/**
 * @param {string} date
 * @param {'开始' | '截止'} label
 */
export function checkedDate(date, label) {
  const isReal = /^\d{4}-\d{2}-\d{2}$/.test(date) && new Date(date).toJSON()?.startsWith(date);
  if (!isReal) throw invalidArguments(`${label}日期无效`);
  return date;
}

/**
 * A name or a word in the form in which two are compared.
 * @param {unknown} text
 */
export function normalized(text) {
  return String(text ?? '')
    .normalize('NFKC')
    .trim()
    .toLowerCase();
}
