import { html } from '../../lib/html.js';

const SIZE_BY_DATA = 0;
const CELL = 3;
const MARGIN = 2 * CELL;

/** @param {string} data */
export function qrCode(data) {
  if (typeof qrcode !== 'function') throw new Error('二维码组件未就绪');
  const code = qrcode(SIZE_BY_DATA, 'M');
  code.addData(data);
  code.make();

  const count = code.getModuleCount();
  const squares = [];
  for (let row = 0; row < count; row += 1) {
    for (let column = 0; column < count; column += 1) {
      if (code.isDark(row, column)) squares.push(square(MARGIN + column * CELL, MARGIN + row * CELL));
    }
  }
  const size = count * CELL + 2 * MARGIN;
  return html`<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 ${size} ${size}">
    <rect width="100%" height="100%" fill="#fff" />
    <path d="${squares}" fill="#000" />
  </svg>`;
}

/**
 * @param {number} x
 * @param {number} y
 */
function square(x, y) {
  return `M${x},${y}h${CELL}v${CELL}h-${CELL}z`;
}
