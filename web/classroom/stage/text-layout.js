import { clamp } from '../../lib/values.js';

const LINE_SPACING = 1.35;
const MIN_WRAP_WIDTH = 300;
const MIN_WRAP_CHARACTERS = 12;

/**
 * @typedef {object} TextLayout
 * @property {{ text: string, start: number }[]} rows `start` is an index into the whole text
 * @property {number} lineHeight
 * @property {number} width
 * @property {number} height
 * @property {number} wrapWidth
 * @property {(text: string) => number} measure
 *
 * @typedef {Pick<CanvasRenderingContext2D, 'font' | 'measureText'>} Ruler
 */

/** @param {number} size */
export function textFont(size) {
  return `600 ${size}px "Microsoft YaHei", sans-serif`;
}

/**
 * Wraps character by character, as Chinese is set.
 * @param {Ruler} ruler
 * @param {{ text: string, size: number }} line
 * @param {number} cardWidth
 * @returns {TextLayout}
 */
export function layOutText(ruler, { text, size }, cardWidth) {
  /** @param {string} piece */
  function measure(piece) {
    ruler.font = textFont(size);
    return ruler.measureText(piece).width;
  }
  const wrapWidth = Math.min(cardWidth, Math.max(MIN_WRAP_WIDTH, MIN_WRAP_CHARACTERS * size));
  const rows = [{ text: '', start: 0 }];
  let index = 0;
  for (const character of text) {
    const row = rows[rows.length - 1];
    if (character === '\n') rows.push({ text: '', start: index + 1 });
    else if (row.text && measure(row.text + character) > wrapWidth)
      rows.push({ text: character, start: index });
    else row.text += character;
    index += character.length;
  }
  const lineHeight = Math.round(LINE_SPACING * size);
  const width = Math.max(...rows.map((row) => measure(row.text)));
  return { rows, lineHeight, width, height: rows.length * lineHeight, wrapWidth, measure };
}

/**
 * The index of the gap between characters that is nearest to a point of the text's box.
 * @param {TextLayout} layout
 * @param {InkPoint} point
 */
export function caretAt({ rows, lineHeight, measure }, [x, y]) {
  const row = rows[clamp(Math.floor(y / lineHeight), 0, rows.length - 1)];
  let before = '';
  for (const character of row.text) {
    if (x < (measure(before) + measure(before + character)) / 2) break;
    before += character;
  }
  return row.start + before.length;
}

/**
 * The top of the caret, in the text's box.
 * @param {TextLayout} layout
 * @param {number} index
 * @returns {InkPoint}
 */
export function caretPosition({ rows, lineHeight, measure }, index) {
  const number = rows.filter(({ start }) => start <= index).length - 1;
  const { text, start } = rows[number];
  return [measure(text.slice(0, index - start)), number * lineHeight];
}
