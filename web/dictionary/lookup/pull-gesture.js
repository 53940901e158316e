import { closest } from '../../lib/dom.js';
import { createElement, html } from '../../lib/html.js';

const PULL = { shownFromPx: 10, opensFromPx: 76, longestPx: 112, factor: 0.72, sidewaysRatio: 0.8 };
const KEEPS_ITS_TOUCHES = 'input, textarea, select, [contenteditable], .modal-mask, .sheet';

/**
 * Pulling the top of a page down with one finger.
 * @param {HTMLElement} root
 * @param {{ mayStart: () => boolean, onPulled: () => void }} options
 */
export function installPullGesture(root, { mayStart, onPulled }) {
  const indicator = createElement(html`<div class="lookup-pull" aria-hidden="true"></div>`);
  /** @type {Touch | null} */
  let origin = null;
  let distance = 0;

  function end() {
    origin = null;
    distance = 0;
    indicator.remove();
  }

  /** @param {TouchEvent} event */
  function begin({ touches, target }) {
    end();
    const atTop = window.scrollY <= 0 && !isInScrolledArea(target, root);
    if (touches.length === 1 && atTop && !closest(target, KEEPS_ITS_TOUCHES) && mayStart())
      origin = touches[0];
  }

  /** @param {TouchEvent} event */
  function move({ touches }) {
    if (!origin) return;
    const [down, sideways] = [
      touches[0].clientY - origin.clientY,
      Math.abs(touches[0].clientX - origin.clientX),
    ];
    if (down < 0 || sideways > down * PULL.sidewaysRatio || window.scrollY > 0) {
      end();
      return;
    }
    distance = Math.min(PULL.longestPx, down * PULL.factor);
    indicator.hidden = distance < PULL.shownFromPx;
    indicator.textContent = distance >= PULL.opensFromPx ? '松开查词' : '下拉查词';
    indicator.style.setProperty('--pull', `${distance}px`);
    if (!indicator.isConnected) document.body.append(indicator);
  }

  function release() {
    const farEnough = distance >= PULL.opensFromPx;
    end();
    if (farEnough) onPulled();
  }

  root.addEventListener('touchstart', begin, { passive: true });
  root.addEventListener('touchmove', move, { passive: true });
  root.addEventListener('touchend', release);
  root.addEventListener('touchcancel', end);
}

/**
 * @param {EventTarget | null} target
 * @param {HTMLElement} root
 * @returns {boolean}
 */
function isInScrolledArea(target, root) {
  if (!(target instanceof Element)) return false;
  return target.scrollTop > 1 || (target !== root && isInScrolledArea(target.parentElement, root));
}
