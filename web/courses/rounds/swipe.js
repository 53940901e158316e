import { closest } from '../../lib/dom.js';

/**
 * @typedef {object} SwipeRule
 * @property {(across: number, down: number) => boolean} isSwipe by the distances moved, in pixels
 * @property {number} clickGuardMs how long after a swipe a click is taken for its end
 */

/**
 * Turns a sideways drag over a question into a step back or on.
 * @param {SwipeRule & { isEnabled: () => boolean, onSwipe: (direction: 'left' | 'right') => void }} options
 */
export function createSwipe({ isSwipe, clickGuardMs, isEnabled, onSwipe }) {
  /** @type {PointerEvent | null} */
  let start = null;
  let guardedUntil = 0;

  return {
    /** @param {PointerEvent} event */
    gestureStart(event) {
      // A new press is the learner's own, however soon it comes.
      guardedUntil = 0;
      const { target, isPrimary, button, pointerType } = event;
      // With a mouse, a drag over the explanation selects its text.
      const excluded = pointerType === 'mouse' ? 'input, .quiz-feedback' : 'input';
      const onQuestion = closest(target, '.quiz-swipe') && !closest(target, excluded);
      start = isPrimary && button === 0 && onQuestion && isEnabled() ? event : null;
    },

    /** @param {PointerEvent} event */
    gestureEnd(event) {
      if (start?.pointerId !== event.pointerId) return;
      const [across, down] = [event.clientX - start.clientX, event.clientY - start.clientY];
      start = null;
      if (!isEnabled() || !isSwipe(Math.abs(across), Math.abs(down))) return;
      guardedUntil = event.timeStamp + clickGuardMs;
      onSwipe(across > 0 ? 'right' : 'left');
    },

    gestureCancel: () => void (start = null),

    /** @param {MouseEvent} event */
    consumeSwipeClick(event) {
      const endsSwipe = event.timeStamp < guardedUntil;
      guardedUntil = 0;
      return endsSwipe;
    },
  };
}
