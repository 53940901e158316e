import { closest, find, findAll } from '../../../lib/dom.js';
import { clamp } from '../../../lib/values.js';

const ACTIONS_WIDTH_PX = 174;
const SWIPE_PX = { begins: 10, opens: 60, verticalLimit: 8 };
const HOLD_MS = 400;

/**
 * @typedef {object} Gesture
 * @property {HTMLElement} row
 * @property {number} x
 * @property {number} y
 * @property {'pressed' | 'swiping' | 'dragging'} phase
 * @property {AbortController} ending
 * @property {ReturnType<typeof setTimeout>} [hold]
 */

/**
 * Swiping a row to the left shows its operations; holding a conversation lets it be dragged to a folder.
 * @param {object} listener
 * @param {(id: string) => void} listener.onSwiped with the empty id when the row has closed
 * @param {(id: string, folderId: string) => void} listener.onDropped
 * @param {() => void} listener.onEnded
 */
export function createGestures({ onSwiped, onDropped, onEnded }) {
  /** @type {Gesture | null} */
  let gesture = null;
  let endedInClick = false;

  /** @param {PointerEvent} event */
  function press({ target, button, clientX: x, clientY: y }) {
    endedInClick = false;
    const row = button === 0 && closest(target, '.assistant-row-face') && closest(target, '[data-row]');
    if (!row) return;
    cancel();
    /** @type {Gesture} */
    const begun = { row, x, y, phase: 'pressed', ending: new AbortController() };
    if (row.dataset.row === 'task') begun.hold = setTimeout(() => enter(begun, 'dragging'), HOLD_MS);
    const { signal } = begun.ending;
    document.addEventListener('pointermove', (event) => move(begun, event), { signal });
    document.addEventListener('pointerup', (event) => release(begun, event), { signal });
    document.addEventListener('pointercancel', cancel, { signal });
    gesture = begun;
  }

  /** @type {(current: Gesture, phase: Gesture['phase']) => void} */
  function enter(current, phase) {
    clearTimeout(current.hold);
    current.phase = phase;
    current.row.classList.add(`is-${phase}`);
  }

  /** @type {(current: Gesture, event: PointerEvent) => void} */
  function move(current, event) {
    const { row } = current;
    const [dx, dy] = [event.clientX - current.x, event.clientY - current.y];
    if (current.phase === 'pressed') {
      if (Math.abs(dx) > SWIPE_PX.begins) enter(current, 'swiping');
      else if (Math.abs(dy) > SWIPE_PX.verticalLimit) cancel();
    }
    if (current.phase === 'swiping') {
      const from = row.classList.contains('is-swiped') ? -ACTIONS_WIDTH_PX : 0;
      row.style.setProperty('--swipe', `${clamp(from + dx, -ACTIONS_WIDTH_PX, 0)}px`);
    }
    if (current.phase === 'dragging') {
      row.style.transform = `translateY(${dy}px)`;
      markDropZone(dropZoneAt(event));
    }
  }

  /** @type {(current: Gesture, event: PointerEvent) => void} */
  function release({ row, phase, x }, event) {
    const id = row.dataset.id ?? '';
    const folderId = dropZoneAt(event)?.dataset.dropFolder;
    const rested = row.classList.contains('is-swiped') ? -ACTIONS_WIDTH_PX : 0;
    endedInClick = phase !== 'pressed';
    cancel();
    if (phase === 'swiping') onSwiped(rested + event.clientX - x < -SWIPE_PX.opens ? id : '');
    if (phase === 'dragging' && folderId !== undefined) onDropped(id, folderId);
  }

  function cancel() {
    if (!gesture) return;
    const { row, hold, ending, phase } = gesture;
    gesture = null;
    clearTimeout(hold);
    ending.abort();
    row.removeAttribute('style');
    row.classList.remove('is-swiping', 'is-dragging');
    markDropZone(null);
    if (phase === 'dragging') find(row, 'button').focus({ preventScroll: true });
    // After the click that a plain press turns into, which a repaint would take away.
    setTimeout(onEnded);
  }

  return {
    press,
    cancel,
    isUnderWay: () => gesture !== null,
    /** True once, for the click that the browser makes of a swipe or a drag. */
    takeClick() {
      const taken = endedInClick;
      endedInClick = false;
      return taken;
    },
  };
}

/** @param {PointerEvent} event */
function dropZoneAt({ clientX, clientY }) {
  return closest(document.elementFromPoint(clientX, clientY), '[data-drop-folder]');
}

/** @param {HTMLElement | null} zone */
function markDropZone(zone) {
  for (const other of findAll(document, '[data-drop-folder]'))
    other.classList.toggle('is-drop-zone', other === zone);
}
