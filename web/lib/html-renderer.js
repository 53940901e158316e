import { loadLibrary } from './load-script.js';

/** @typedef {typeof import('html2canvas').default} HtmlRenderer */

/** The library that draws an element onto a canvas. */
export function loadHtmlRenderer() {
  return loadLibrary('html2canvas.min.js', () => globalThis.html2canvas);
}
