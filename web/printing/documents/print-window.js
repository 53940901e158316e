import { createElement, html } from '../../lib/html.js';
import { writeDocument } from '../write-document.js';
import { printDocument } from './frame.js';

/** Lets the window lay out with its fonts before the dialog takes its picture. */
const SETTLE_MS = 40;

/**
 * Opens the window while the click still counts, for a document that is not ready yet.
 * @returns {Window | null} null when it was blocked
 */
export function reserveWindow() {
  const popup = window.open('', '_blank', 'popup');
  if (!popup) return null;
  popup.opener = null;
  writeDocument(popup.document, printDocument({ title: '正在准备 PDF' }, html`<p>正在准备打印内容…</p>`));
  return popup;
}

/**
 * @param {string} source a complete document
 * @param {{ popup?: Window | null }} [options]
 * @returns {boolean} false when there is no window to print from
 */
export function openPrintWindow(source, options = {}) {
  const popup = options.popup ?? reserveWindow();
  if (!popup || popup.closed) return false;
  writeDocument(popup.document, source);
  popup.document.querySelectorAll('textarea').forEach(showAsText);
  // Fonts begin to load only once a layout has asked for them.
  popup.document.body.getBoundingClientRect();
  popup.document.fonts.ready.then(() => setTimeout(showDialog, SETTLE_MS, popup));
  return true;
}

/** @param {Window} popup */
function showDialog(popup) {
  if (popup.closed) return;
  popup.focus();
  popup.print();
}

/**
 * A text box would print only the lines that it has room for.
 * @param {HTMLTextAreaElement} box
 */
function showAsText(box) {
  box.replaceWith(createElement(html`<p class="written-text">${box.value}</p>`));
}
