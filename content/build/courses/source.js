// What the course sources share: YAML whose block texts hold one record a line, cells split by " | ".
import { sha256 } from '../digest.js';
import { hasChinese } from '../lexicon/text.js';
import { readYaml } from '../readers.js';

export const BLANK = '___';

/** A value of a YAML file, which can check its own shape and name its place in an error. */
export class SourceNode {
  /**
   * @param {unknown} value
   * @param {(string | number)[]} keys
   * @param {ReturnType<typeof readYaml>['errorAt']} errorAt
   */
  constructor(value, keys, errorAt) {
    this.value = value;
    this.keys = keys;
    this.errorAt = errorAt;
  }

  /** @param {string} file */
  static read(file) {
    const { data, errorAt } = readYaml(file);
    return new SourceNode(data, [], errorAt);
  }

  get key() {
    return String(this.keys.at(-1));
  }

  /** @param {string} message */
  error(message) {
    return this.errorAt(this.keys, message);
  }

  /** @param {string | number} key */
  child(key) {
    return new SourceNode(Object(this.value)[key], [...this.keys, key], this.errorAt);
  }

  /** The items of a list or the values of a mapping, in the file's order. */
  children() {
    if (Array.isArray(this.value)) return this.value.map((_, index) => this.child(index));
    if (!this.value || typeof this.value !== 'object') throw this.error('expected a list or a mapping');
    return Object.keys(this.value).map((key) => this.child(key));
  }

  text() {
    if (typeof this.value !== 'string' || !this.value.trim()) throw this.error(`"${this.key}" needs a text`);
    return this.value.trim();
  }

  optionalText() {
    return this.value === undefined ? undefined : this.text();
  }

  lines() {
    return this.text().split(/\s*\n\s*/);
  }

  /**
   * The cells of one of this text's lines. The last cell of every kind of record is in Chinese.
   * @param {string} line
   * @param {number} count
   */
  cells(line, count) {
    const cells = line.split(' | ').map((cell) => cell.trim());
    if (cells.length !== count || cells.includes('')) throw this.error(`expected ${count} cells: ${line}`);
    if (!hasChinese(cells[count - 1])) throw this.error(`the last cell is not Chinese: ${line}`);
    return cells;
  }
}

/**
 * @param {string[]} values
 * @returns {string | undefined} the first value that occurs twice
 */
export function firstRepeat(values) {
  return values.find((value, index) => values.indexOf(value) !== index);
}

/**
 * An order that gives the answer no usual place, and is the same in every build.
 * @param {string[]} options
 * @param {string} stem
 */
export function shuffleOptions(options, stem) {
  const rank = (/** @type {string} */ option) => sha256(`${stem}\n${option}`);
  return [...options].sort((a, b) => (rank(a) < rank(b) ? -1 : 1));
}
