import { findAll } from '../../lib/dom.js';
import { loadHtmlRenderer } from '../../lib/html-renderer.js';
import { createElement, html } from '../../lib/html.js';
import { clamp } from '../../lib/values.js';
import { createTimer } from '../timers.js';
import { layerSize } from './ink-layer.js';

const BACKGROUND = '#eff6ff';
const IMAGE_TIMEOUT_MS = 2000;
const QUIET_MS = 35;
const DEADLINE_MS = 180;

/** The teacher's own notes, and anything else that is typed in, never leave this computer. */
const PRIVATE = '[data-active-tab="notes"] .item-study-panel > *, .word-note-editor, textarea, input, iframe';

/** The copy would play the card's entrance again, and the renderer paints a shadow over its own box. */
const COPY_STYLES = html`<style>
  .study-passes, .study-hint { visibility: hidden; }
  * { animation: none !important; transition: none !important; box-shadow: none !important; }
  .study-card { border-radius: 0; }
</style>`;

/** The renderer fails on these. */
const NEWER_COLOR = /\b(color|oklab|oklch|lab)\(/;
const PLAIN_COLORS = {
  color: '#193456',
  'background-color': '#e2effb',
  'border-color': '#e2effb',
};

/**
 * A picture of the card alone, at the ink layer's scale.
 * @param {HTMLElement} card
 */
export async function renderCard(card) {
  const render = await loadHtmlRenderer();
  return render(card, {
    backgroundColor: BACKGROUND,
    scale: layerSize(card.getBoundingClientRect()).scale,
    imageTimeout: IMAGE_TIMEOUT_MS,
    logging: false,
    ignoreElements: (element) => element.matches(PRIVATE) || isOtherLayer(element, card),
    onclone: prepareCopy,
  });
}

/**
 * The classroom itself, its canvases, the text editor, modals and toasts all lie directly in the body.
 * @param {Element} element
 * @param {HTMLElement} card
 */
function isOtherLayer(element, card) {
  return element.parentElement === document.body && !element.contains(card);
}

/**
 * @param {Document} copy
 * @param {HTMLElement} card
 */
function prepareCopy(copy, card) {
  copy.head.append(createElement(COPY_STYLES));
  for (const element of [card, ...findAll(card, '*')]) {
    const style = getComputedStyle(element);
    for (const [property, plain] of Object.entries(PLAIN_COLORS)) {
      if (NEWER_COLOR.test(style.getPropertyValue(property))) element.style.setProperty(property, plain);
    }
  }
}

/**
 * Runs captures one at a time, gathers a burst of requests into one, and keeps them out of a stroke's way.
 * @param {{ capture: () => Promise<unknown>, isDrawing: () => boolean, signal: AbortSignal }} options
 */
export function createCaptureSchedule({ capture, isDrawing, signal }) {
  const timer = createTimer(run, signal);
  let running = false;
  let dirty = false;
  let deadline = 0;

  function request() {
    dirty = true;
    resume();
  }

  /** Takes up a request that had to wait. */
  function resume() {
    if (!dirty || running || isDrawing()) return;
    deadline ||= performance.now() + DEADLINE_MS;
    timer.restart(clamp(deadline - performance.now(), 0, QUIET_MS));
  }

  async function run() {
    deadline = 0;
    if (isDrawing()) return;
    [running, dirty] = [true, false];
    await capture();
    running = false;
    resume();
  }

  return { request, resume };
}
