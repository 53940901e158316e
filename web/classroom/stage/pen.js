import { closest } from '../../lib/dom.js';
import { oncePerFrame } from '../timers.js';
import { anchorOf, placeAt, pointOnCard, toFraction } from './anchors.js';
import { createContacts, isBroad } from './contacts.js';

/** @import { Board } from './annotations.js' */
/** @import { Contact } from './contacts.js' */

const TAB = '[data-item-study-tab]';
const NOTE_FIELD = '.word-note-editor textarea';
const GUARDED = '.study-screen, #classroomDialog';
const AFTER_STROKE_MS = 200;

/**
 * Freehand drawing on the ink layer.
 * @param {Board} board
 * @param {{ onInk: () => void, onRest: () => void }} listeners more is on the layer; a stroke is over
 */
export function createPen({ layer, pages, tools, redraw, signal }, { onInk, onRest }) {
  const { canvas } = layer;
  /** @type {StrokeLine | null} */
  let line = null;
  let painted = 0;
  let endedAt = -Infinity;

  const paintSoon = oncePerFrame(() => {
    if (!line) return;
    layer.drawStroke(line, painted);
    painted = line.points.length;
    onInk();
  }, signal);

  /** @param {Contact} contact */
  function add(contact) {
    const card = layer.card();
    if (!card) return;
    const point = pointOnCard(card, contact);
    if (line) extend(line, card, point);
    else begin(card, point);
    paintSoon();
  }

  /** @type {(card: HTMLElement, point: InkPoint) => void} */
  function begin(card, point) {
    line = { ...placeAt(card, point), color: tools.state.erasing ? null : tools.state.color };
    painted = 0;
    pages.add(line);
  }

  /** @type {(line: StrokeLine, card: HTMLElement, point: InkPoint) => void} */
  function extend({ selector, points }, card, point) {
    const anchor = anchorOf(card, selector);
    if (!anchor) return;
    const [next, last] = [toFraction(anchor, point), points.at(-1)];
    if (next[0] !== last?.[0] || next[1] !== last[1]) points.push(next);
  }

  function finish() {
    line = null;
    endedAt = performance.now();
    redraw();
    onRest();
  }

  function cancel() {
    if (line) pages.remove(line);
    finish();
  }

  /** @param {HTMLElement} control */
  function tap(control) {
    if (control.matches(TAB)) return control.click();
    tools.set({ mode: 'off' });
    control.focus();
  }

  const contacts = createContacts({
    inputMode: () => tools.state.inputMode,
    onStylus: () => tools.set({ inputMode: 'pen' }),
    windowWidth: () => window.innerWidth,
    controlAt,
    tap,
    stroke: { add, finish, cancel },
  });

  canvas.addEventListener('pointerdown', (event) => {
    if (tools.state.mode !== 'ink' || event.button !== 0) return;
    event.preventDefault();
    canvas.setPointerCapture(event.pointerId);
    contacts.down(event);
  });
  canvas.addEventListener('pointermove', (event) => {
    const samples = event.getCoalescedEvents();
    for (const sample of samples.length > 0 ? samples : [event]) contacts.move(sample);
  });
  canvas.addEventListener('pointerup', contacts.up);
  canvas.addEventListener('pointercancel', contacts.abort);
  window.addEventListener('blur', contacts.cancelTouch, { signal });
  document.addEventListener('visibilitychange', contacts.cancelTouch, { signal });

  /**
   * The hand that writes also brushes the buttons around the card.
   * @param {TouchEvent} event
   */
  function swallowStrayTouch(event) {
    if (tools.state.mode !== 'ink' || !closest(event.target, GUARDED)) return;
    const writing = line !== null || performance.now() - endedAt < AFTER_STROKE_MS;
    const broad = [...event.changedTouches].some(({ radiusX, radiusY }) =>
      isBroad({ width: 2 * radiusX, height: 2 * radiusY }, tools.state.inputMode),
    );
    if (!writing && !broad && event.touches.length <= 1) return;
    event.stopPropagation();
    if (event.cancelable) event.preventDefault();
  }
  for (const type of /** @type {const} */ (['touchstart', 'touchmove', 'touchend'])) {
    document.addEventListener(type, swallowStrayTouch, { capture: true, passive: false, signal });
  }

  return { isDrawing: () => line !== null, finish: contacts.finish };
}

/**
 * What can still be tapped through the ink layer.
 * @param {Contact} contact
 */
function controlAt({ clientX, clientY }) {
  const under = document.elementsFromPoint(clientX, clientY);
  return /** @type {HTMLElement | null} */ (
    under.find((element) => element.matches(`${TAB}, ${NOTE_FIELD}`)) ?? null
  );
}
