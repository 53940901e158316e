import path from 'node:path';
import { cellsOf, errorAt, readOutline } from '../outline.js';
import { listFiles } from '../readers.js';

const FOLDER = 'content/appendices';
const LABELLED_LINE = /^(?:text|columns|note): /;

/**
 * A line is a paragraph ("text: "), the table's heads ("columns: "), a note ("note: ") or else a row.
 * @param {import('../outline.js').Section} section
 */
function readSection({ heading, blocks }) {
  const lines = blocks.flat();
  if (lines.length === 0) throw errorAt(heading, 'the section is empty');
  /** @param {string} label */
  const textsAfter = (label) =>
    lines.filter(({ text }) => text.startsWith(label)).map(({ text }) => text.slice(label.length));
  const columns = textsAfter('columns: ').flatMap((text) => text.split('|'));
  return {
    title: heading.text,
    paragraphs: textsAfter('text: '),
    columns,
    rows: lines.filter(({ text }) => !LABELLED_LINE.test(text)).map((line) => cellsOf(line, columns.length)),
    notes: textsAfter('note: '),
  };
}

/** @param {string} file named after the category's place and id, as in "2-numerals.txt" */
export function readCategory(file) {
  const { field, sections } = readOutline(file);
  const id = path.basename(file, '.txt').replace(/^\d+-/, '');
  return { id, title: field('title'), sections: sections.map(readSection) };
}

/** @type {import('../runner.js').Step} */
export default {
  inputs: [FOLDER],
  run(context) {
    context.writeJson('pwa/common-appendices.json', {
      schema_version: 1,
      title: '常用附录',
      source_title: '澜羽编写',
      categories: listFiles(FOLDER, '.txt').map(readCategory),
    });
  },
};
