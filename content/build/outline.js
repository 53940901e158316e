// Reads the plain-text sources that are divided by "= heading" lines.
import { ContentError } from './content-error.js';
import { readText } from './readers.js';

/** @typedef {import('./readers.js').Place & { text: string }} Line */

/**
 * @typedef {object} Section
 * @property {Line} heading without its mark
 * @property {Line[][]} blocks the lines under the heading, divided at blank lines
 */

const HEADING_MARK = '= ';

/**
 * @param {import('./readers.js').Place} place
 * @param {string} message
 */
export function errorAt({ file, line }, message) {
  return new ContentError(file, line, message);
}

/**
 * Lines before the first heading are "name: value" fields. Lines starting with `#` are skipped.
 * @param {string} file
 * @returns {{ field: (name: string) => string, sections: Section[] }} `field` fails when there is none
 */
export function readOutline(file) {
  /** @type {Map<string, string>} */
  const fields = new Map();
  /** @type {Section[]} */
  const sections = [];
  let startsBlock = true;

  for (const [index, raw] of readText(file).split('\n').entries()) {
    const line = { file, line: index + 1, text: raw.trim() };
    const section = sections.at(-1);
    if (line.text.startsWith('#')) continue;
    if (line.text === '') {
      startsBlock = true;
    } else if (line.text.startsWith(HEADING_MARK)) {
      sections.push({ heading: { ...line, text: line.text.slice(HEADING_MARK.length) }, blocks: [] });
      startsBlock = true;
    } else if (section) {
      if (startsBlock) section.blocks.push([]);
      section.blocks.at(-1)?.push(line);
      startsBlock = false;
    } else {
      const [name, value] = cellsOf(line, 2, ': ');
      fields.set(name, value);
    }
  }

  return {
    sections,
    field(name) {
      const value = fields.get(name);
      if (!value) throw new ContentError(file, 0, `the field "${name}" is missing`);
      return value;
    },
  };
}

/**
 * @param {Line} line
 * @param {number} count how many cells it must have, none of them empty
 * @param {string} [separator]
 */
export function cellsOf(line, count, separator = '|') {
  const cells = line.text.split(separator).map((cell) => cell.trim());
  if (cells.length !== count || cells.includes('')) {
    throw errorAt(line, `expected ${count} cells divided by "${separator}"`);
  }
  return cells;
}
