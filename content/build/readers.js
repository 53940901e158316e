import fs from 'node:fs';
import path from 'node:path';
import { isNode, LineCounter, parseDocument } from 'yaml';
import { ContentError } from './content-error.js';
import { projectPath } from './paths.js';

/** @typedef {{ file: string, line: number }} Place */

/** @param {string} file relative to the project, or absolute */
export function readBytes(file) {
  if (!fs.existsSync(projectPath(file))) throw new ContentError(file, 0, 'the file is missing');
  return fs.readFileSync(projectPath(file));
}

/** @param {string} file */
export function readText(file) {
  return new TextDecoder().decode(readBytes(file));
}

/**
 * The files under a folder, at any depth and in a fixed order. A missing folder has none.
 * @param {string} folder
 * @param {string} [extension]
 * @returns {string[]}
 */
export function listFiles(folder, extension = '') {
  if (!fs.existsSync(projectPath(folder))) return [];
  return fs
    .readdirSync(projectPath(folder), { recursive: true, encoding: 'utf8' })
    .map((name) => path.join(folder, name))
    .filter((file) => file.endsWith(extension) && fs.statSync(projectPath(file)).isFile())
    .sort();
}

/**
 * Reads a tab-separated table without a header. Blank lines and lines starting with `#` are skipped.
 * Every row also carries the `file` and `line` it came from.
 * @template {string} Column
 * @param {string} file
 * @param {readonly Column[]} columns
 * @param {{ optional?: readonly NoInfer<Column>[] }} [options] columns that may be empty, or left off the end
 * @returns {(Record<Column, string> & Place)[]}
 */
export function readTsv(file, columns, { optional = [] } = {}) {
  return readText(file)
    .split('\n')
    .flatMap((text, index) => {
      if (text.trim() === '' || text.startsWith('#')) return [];
      const line = index + 1;
      const cells = text.trimEnd().split('\t');
      if (cells.length > columns.length) {
        throw new ContentError(file, line, `expected ${columns.length} columns, found ${cells.length}`);
      }
      const row = /** @type {Record<Column, string>} */ (
        Object.fromEntries(columns.map((column, at) => [column, cells[at]?.trim() ?? '']))
      );
      const empty = columns.find((column) => row[column] === '' && !optional.includes(column));
      if (empty) throw new ContentError(file, line, `the column "${empty}" is empty`);
      return [{ ...row, file, line }];
    });
}

/**
 * Reads a YAML file. `errorAt(['points', 3, 'title'], message)` makes an error that names the line of that
 * value, or of its nearest parent when the value is absent.
 * @param {string} file
 * @returns {{ data: unknown, errorAt: (keys: (string | number)[], message: string) => ContentError }}
 */
export function readYaml(file) {
  const lineCounter = new LineCounter();
  const document = parseDocument(readText(file), { lineCounter, prettyErrors: false });
  const [fault] = document.errors;
  if (fault) throw new ContentError(file, lineCounter.linePos(fault.pos[0]).line, fault.message);

  /**
   * @param {(string | number)[]} keys
   * @returns {number}
   */
  function lineOf(keys) {
    const node = document.getIn(keys, true);
    if (isNode(node) && node.range) return lineCounter.linePos(node.range[0]).line;
    return keys.length > 0 ? lineOf(keys.slice(0, -1)) : 0;
  }

  return {
    data: document.toJS(),
    errorAt: (keys, message) => new ContentError(file, lineOf(keys), message),
  };
}
