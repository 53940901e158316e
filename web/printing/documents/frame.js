import { html, markupText } from '../../lib/html.js';
import { FONT_FACES, FONT_FAMILY } from '../fonts.js';
import { printTheme } from './themes.js';

/** @import { Content, Markup } from '../../lib/html.js' */

const FONT_STYLES = FONT_FACES.map(
  ({ file, weight, unicodeRange }) =>
    html`<style>
      @font-face {
        font-family: ${FONT_FAMILY};
        font-weight: ${weight};
        src: url(/fonts/${file});
        unicode-range: ${unicodeRange};
      }
    </style>`,
);

const FRAME_STYLES = html`<style>
  @page { size: A4; margin: 12mm; }
  * { box-sizing: border-box; }
  html { -webkit-print-color-adjust: exact; print-color-adjust: exact; }
  body {
    margin: 0;
    background: #fff;
    color: #17213d;
    font: 10pt/1.45 'Microsoft YaHei', 'PingFang SC', ${FONT_FAMILY}, Arial, sans-serif;
    overflow-wrap: anywhere;
  }
  @media screen {
    html { padding: 12mm; }
  }
  h1, h2, h3, p { margin: 0; }
  h1 { font-size: 18pt; line-height: 1.3; }
  h2 { color: var(--dark); font-size: 12pt; }
  .print-header { display: flex; justify-content: space-between; align-items: flex-start; padding-bottom: 3mm; }
  .print-brand { color: var(--dark); font-size: 9pt; font-weight: 600; }
  .print-subtitle { color: #56617a; font-size: 9pt; }
  .print-footer { padding: 2mm 0 1mm; color: #7a8397; font-size: 8pt; text-align: right; }
  table { width: 100%; border-spacing: 0; }
  tr { break-inside: avoid; }
  th, td { padding: 1.2mm 2mm; border-bottom: 1px solid var(--border); text-align: left; }
  th { border-bottom: 2px solid var(--primary); background: var(--soft); color: var(--dark); }
</style>`;

/**
 * A complete A4 document.
 * @param {{ title?: string, themeKey?: string, styles?: Markup[] }} options
 * @param {...Content} body
 */
export function printDocument({ title, themeKey, styles }, ...body) {
  const colours = Object.entries(printTheme(themeKey)).map(([name, colour]) => `--${name}: ${colour};`);
  return markupText(
    html`<!doctype html>
      <html lang="zh-CN" style="${colours}">
        <head>
          <meta charset="utf-8" />
          <title>${title || 'Lumaquill'}</title>
          ${FONT_STYLES} ${FRAME_STYLES} ${styles}
        </head>
        <body>${body}</body>
      </html>`,
  );
}

/** @param {{ title: string, subtitle: string, more?: Content, aside?: Content }} options */
export function printHeader({ title, subtitle, more, aside }) {
  return html`<header class="print-header">
    <div>
      <p class="print-brand">Lumaquill · 澜羽</p>
      <h1>${title}</h1>
      <p class="print-subtitle">${subtitle}</p>
      ${more}
    </div>
    ${aside}
  </header>`;
}

/** @param {string} text */
export function printFooter(text) {
  return html`<footer class="print-footer">Lumaquill · ${text}</footer>`;
}
