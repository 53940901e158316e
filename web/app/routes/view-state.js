// Scroll positions and form values, carried across a repaint of the same view.
import { findAll } from '../../lib/dom.js';

/**
 * @typedef {object} ViewSnapshot
 * @property {string} key
 * @property {string} owner
 * @property {number} top
 * @property {number} left
 * @property {{ index: number, top: number, left: number }[]} panels
 */

const PANELS =
  '.item-study-panel, .item-study-tabs, .complete-entry-content, [data-scroll], .quick-list, .book-list';
const MAX_PANELS = 100;
const UNSAVED_INPUTS = ['password', 'file', 'hidden'];
const POSITION_TOLERANCE_PX = 2;

/**
 * @param {HTMLElement} root
 * @param {Window} view
 * @param {string} key
 * @param {string} owner
 * @returns {ViewSnapshot}
 */
export function capture(root, view, key, owner) {
  const panels = findAll(root, PANELS).map((panel, index) => ({
    index,
    top: panel.scrollTop,
    left: panel.scrollLeft,
  }));
  return { key, owner, top: view.scrollY, left: view.scrollX, panels };
}

/**
 * False, and nothing moves, when the snapshot is of another view or another account.
 * @param {HTMLElement} root
 * @param {Window} view
 * @param {ViewSnapshot | null | undefined} snapshot
 * @param {string} key
 * @param {string} owner
 */
export function restore(root, view, snapshot, key, owner) {
  if (snapshot?.key !== key || snapshot.owner !== owner) return false;
  const panels = findAll(root, PANELS);
  for (const { index, top, left } of snapshot.panels.slice(0, MAX_PANELS)) panels[index]?.scrollTo(left, top);
  view.scrollTo(snapshot.left, snapshot.top);
  return true;
}

/**
 * False while the content is still too short to scroll that far.
 * @param {HTMLElement} root
 * @param {ViewSnapshot} snapshot
 * @param {Window} view
 */
export function isRestored(root, snapshot, view) {
  const panels = findAll(root, PANELS);
  /** @type {(actual: number, wanted: number) => boolean} */
  const near = (actual, wanted) => Math.abs(actual - wanted) < POSITION_TOLERANCE_PX;
  return (
    near(view.scrollY, snapshot.top) &&
    snapshot.panels.every(({ index, top }) => near(panels[index]?.scrollTop ?? 0, top))
  );
}

/** @param {HTMLElement} root */
export function captureInputs(root) {
  return fieldsOf(root).map(({ id, value, checked }) => ({ id, value, checked }));
}

/**
 * @param {HTMLElement} root
 * @param {ReturnType<typeof captureInputs>} rows
 */
export function restoreInputs(root, rows) {
  const rowsById = new Map(rows.map((row) => [row.id, row]));
  for (const field of fieldsOf(root)) {
    const row = rowsById.get(field.id);
    if (!row) continue;
    if (field.type === 'checkbox' || field.type === 'radio') field.checked = row.checked;
    else field.value = row.value;
  }
}

/** @param {HTMLElement} root */
function fieldsOf(root) {
  /** @type {HTMLInputElement[]} */
  const fields = findAll(root, 'input[id], textarea[id], select[id]');
  return fields.filter((field) => !UNSAVED_INPUTS.includes(field.type));
}
