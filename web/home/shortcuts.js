import { closest, findAll } from '../lib/dom.js';
import { liftCard } from './shortcut-drag.js';
import { normalize } from './shortcut-list.js';

export { markup, normalize } from './shortcut-list.js';

const CARD = '[data-shortcut-id]';
const HOLD_MS = 360;
const HOLD_TOLERANCE = 10;
const CLICK_SUPPRESSION_MS = 500;

/** @type {Record<string, number>} */
const KEY_STEPS = { ArrowLeft: -1, ArrowUp: -1, ArrowRight: 1, ArrowDown: 1 };

/**
 * @typedef {object} Gesture
 * @property {string} ownerId
 * @property {number} pointerId
 * @property {import('./shortcut-drag.js').Point} start
 * @property {ReturnType<typeof setTimeout>} holdTimer
 * @property {ReturnType<typeof liftCard>} [drag] once the card has been held long enough
 */

/**
 * Reordering by a long press, or by Alt and an arrow key.
 * @param {object} options
 * @param {HTMLElement} options.root
 * @param {() => string} options.getOwnerId
 * @param {() => unknown} options.getOrder
 * @param {(order: string[], ownerId: string) => void} options.saveOrder
 * @param {() => boolean} options.isActive
 * @param {number} [options.holdMs]
 */
export function install({ root, getOwnerId, getOrder, saveOrder, isActive, holdMs = HOLD_MS }) {
  /** @type {Gesture | null} */
  let gesture = null;
  let suppressClicksUntil = 0;

  /** @param {Event} event */
  const sortableCard = (event) => (isActive() && getOwnerId() ? closest(event.target, CARD) : null);
  const isStillWanted = () => isActive() && gesture?.ownerId === getOwnerId();

  /** @param {PointerEvent} event */
  function press(event) {
    const card = sortableCard(event);
    if (!card || event.button !== 0) return;
    cancel();
    const start = { x: event.clientX, y: event.clientY };
    const lift = () => (gesture && isStillWanted() ? (gesture.drag = liftCard(card, start)) : cancel());
    gesture = {
      ownerId: getOwnerId(),
      pointerId: event.pointerId,
      start,
      holdTimer: setTimeout(lift, holdMs),
    };
  }

  /** @param {PointerEvent} event */
  function move({ pointerId, clientX: x, clientY: y }) {
    if (gesture?.pointerId !== pointerId) return;
    if (!isStillWanted()) cancel();
    else if (gesture.drag) gesture.drag.moveTo({ x, y });
    else if (Math.hypot(x - gesture.start.x, y - gesture.start.y) > HOLD_TOLERANCE) cancel();
  }

  /** @param {PointerEvent} event */
  function release(event) {
    if (gesture?.pointerId !== event.pointerId) return;
    if (!gesture.drag || !isStillWanted()) return cancel();
    gesture.drag.drop();
    end();
    saveShownOrder();
  }

  function cancel() {
    gesture?.drag?.putBack();
    end();
  }

  function end() {
    if (gesture?.drag) suppressClicksUntil = performance.now() + CLICK_SUPPRESSION_MS;
    clearTimeout(gesture?.holdTimer);
    gesture = null;
  }

  function saveShownOrder() {
    const order = normalize(findAll(root, CARD).map((card) => card.dataset.shortcutId));
    if (order.join() !== normalize(getOrder()).join()) saveOrder(order, getOwnerId());
  }

  /** @param {MouseEvent} event */
  function swallowClickAfterDrag(event) {
    if (performance.now() >= suppressClicksUntil || !closest(event.target, '[data-home-shortcuts]')) return;
    event.preventDefault();
    event.stopPropagation();
  }

  /** @param {KeyboardEvent} event */
  function moveByKey(event) {
    const card = event.altKey && KEY_STEPS[event.key] && sortableCard(event);
    if (!card) return;
    event.preventDefault();
    // Alt+Left is also Back.
    event.stopPropagation();
    if (KEY_STEPS[event.key] < 0) card.after(card.previousElementSibling ?? '');
    else card.before(card.nextElementSibling ?? '');
    saveShownOrder();
  }

  const listeners = new AbortController();
  const { signal } = listeners;
  root.addEventListener('pointerdown', press, { signal });
  root.addEventListener('keydown', moveByKey, { signal });
  root.addEventListener('click', swallowClickAfterDrag, { signal, capture: true });
  window.addEventListener('pointermove', move, { signal });
  window.addEventListener('pointerup', release, { signal });
  window.addEventListener('pointercancel', cancel, { signal });
  window.addEventListener('blur', cancel, { signal });

  return Object.freeze({
    cancel,
    destroy() {
      cancel();
      listeners.abort();
    },
  });
}
