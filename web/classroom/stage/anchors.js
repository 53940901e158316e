// Ink is stored relative to a part of the card, so that it stays on its words when that part scrolls or the
// window is resized. Everything here is in pixels from the card's top-left corner.

/** @typedef {{ left: number, top: number, width: number, height: number }} Box */
/** @typedef {Box & { clip: Box | null }} Anchor Its corner moves with what is scrolled inside it. */

const PANEL = '.item-study-panel';
const ANCHORS = [
  PANEL,
  '.item-study-examples',
  '.item-study-core',
  '.item-study-header',
  '.study-options',
  '.study-detail-panel',
];

/**
 * @param {HTMLElement} card
 * @param {{ clientX: number, clientY: number }} event
 * @returns {InkPoint}
 */
export function pointOnCard(card, { clientX, clientY }) {
  const { left, top } = card.getBoundingClientRect();
  return [clientX - left, clientY - top];
}

/**
 * Where a line that begins at this point belongs.
 * @param {HTMLElement} card
 * @param {InkPoint} point
 * @returns {InkPlace}
 */
export function placeAt(card, point) {
  const boxes = new Map(ANCHORS.map((selector) => [selector, boxOf(card, card.querySelector(selector))]));
  const selector = ANCHORS.find((candidate) => contains(boxes.get(candidate), point)) ?? '';
  const panel = boxes.get(PANEL);
  const tab = panel && point[1] >= panel.top ? (card.dataset.activeTab ?? '') : '';
  const anchor = anchorOf(card, selector);
  return { selector, tab, points: anchor ? [toFraction(anchor, point)] : [] };
}

/**
 * @param {HTMLElement} card
 * @param {string} selector
 * @returns {Anchor | null}
 */
export function anchorOf(card, selector) {
  const element = selector ? card.querySelector(selector) : card;
  const box = boxOf(card, element);
  if (!element || !box) return null;
  const scrolls = element.scrollHeight > element.clientHeight + 1;
  const clip = scrolls && getComputedStyle(element).overflowY !== 'visible' ? box : null;
  return { ...box, left: box.left - element.scrollLeft, top: box.top - element.scrollTop, clip };
}

/**
 * @param {Box} anchor
 * @param {InkPoint} point
 * @returns {InkPoint}
 */
export function toFraction({ left, top, width, height }, [x, y]) {
  return [(x - left) / width, (y - top) / height];
}

/**
 * @param {Box} anchor
 * @param {InkPoint} fraction
 * @returns {InkPoint}
 */
export function toPixels({ left, top, width, height }, [x, y]) {
  return [left + x * width, top + y * height];
}

/**
 * @param {Box | null | undefined} box
 * @param {InkPoint} point
 */
export function contains(box, [x, y]) {
  if (!box) return false;
  return x >= box.left && x <= box.left + box.width && y >= box.top && y <= box.top + box.height;
}

/**
 * @param {HTMLElement} card
 * @param {Element | null} element
 * @returns {Box | null}
 */
function boxOf(card, element) {
  const rect = element?.getBoundingClientRect();
  if (!rect?.width || !rect.height) return null;
  const [left, top] = pointOnCard(card, { clientX: rect.left, clientY: rect.top });
  return { left, top, width: rect.width, height: rect.height };
}
