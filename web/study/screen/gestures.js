// Scrolling on past the end of a detail page goes to the next item.
import { closest } from '../../lib/dom.js';

export const CONTROLS = 'button, a, input, textarea, select, summary, [contenteditable], [role="button"]';
const SWIPEABLE_CONTROLS = '[data-item-study-tab], .study-advance';
const END_TOLERANCE_PX = 8;
const MIN_SWIPE_PX = 60;
const MAX_SWIPE_MS = 1100;
const MIN_STEEPNESS = 1.25;
/** Wheel events closer together than this are one turn of the wheel. */
const WHEEL_PAUSE_MS = 250;

/**
 * @param {HTMLElement} root
 * @param {{ isActive: () => boolean, advance: () => unknown }} options
 */
export function installAdvanceGestures(root, { isActive, advance }) {
  let spentUntil = 0;
  /** @type {{ x: number, y: number, time: number } | null} */
  let swipe = null;

  /** @param {WheelEvent} event */
  function onWheel({ target, deltaX, deltaY, ctrlKey, timeStamp }) {
    if (!isActive() || ctrlKey || deltaY <= Math.abs(deltaX) || closest(target, CONTROLS)) return;
    // The turn that scrolled a list to its end must not carry on to the next word.
    const atEnd = !canScrollDown(target);
    const isFreshTurn = timeStamp >= spentUntil;
    spentUntil = timeStamp + WHEEL_PAUSE_MS;
    if (atEnd && isFreshTurn) advance();
  }

  /** @param {TouchEvent} event */
  function onTouchStart({ target, touches, timeStamp }) {
    const onControl = closest(target, CONTROLS) && !closest(target, SWIPEABLE_CONTROLS);
    const possible = isActive() && touches.length === 1 && !onControl && !canScrollDown(target);
    swipe = possible ? { x: touches[0].clientX, y: touches[0].clientY, time: timeStamp } : null;
  }

  /** @param {TouchEvent} event */
  function onTouchEnd({ changedTouches: [touch], timeStamp }) {
    const start = swipe;
    swipe = null;
    if (!start || !isActive() || timeStamp - start.time > MAX_SWIPE_MS || String(getSelection())) return;
    const [up, sideways] = [start.y - touch.clientY, Math.abs(start.x - touch.clientX)];
    if (up >= MIN_SWIPE_PX && up >= MIN_STEEPNESS * sideways) advance();
  }

  root.addEventListener('wheel', onWheel, { passive: true });
  root.addEventListener('touchstart', onTouchStart, { passive: true });
  root.addEventListener('touchend', onTouchEnd, { passive: true });
}

/** @param {EventTarget | null} target */
function canScrollDown(target) {
  for (let element = closest(target, '*'); element; element = element.parentElement) {
    const hasMore = element.scrollHeight - element.scrollTop - element.clientHeight > END_TOLERANCE_PX;
    if (hasMore && /auto|scroll|overlay/.test(getComputedStyle(element).overflowY)) return true;
  }
  return false;
}
