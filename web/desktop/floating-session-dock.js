import { closest } from '../lib/dom.js';
import { createElement, html, markupText, paint } from '../lib/html.js';
import { clamp } from '../lib/values.js';
import { dockMarkup } from './dock-view.js';

/** @import { AssistantSummary, ListeningSummary, StorySummary } from './dock-view.js' */

/**
 * @typedef {object} DockSources Each is set by the area whose work goes on in the background.
 * @property {{ summary: () => ListeningSummary | null, toggle: () => unknown, close: () => unknown }} [listening]
 * @property {{ summary: () => StorySummary | null, close: () => unknown }} [story]
 * @property {{ summary: () => AssistantSummary | null }} [assistant]
 */

const EDGE_PX = 8;
const RIGHT_MARGIN_PX = 12;
const DEFAULT_TOP_PX = 72;
const SMALLEST_SIZE_PX = 48;
const DRAG_THRESHOLD_PX = 6;
const SEARCH_STEP_PX = 8;
/** What the dock must not hide until the learner puts it somewhere. */
const CONTROLS = 'button, a[href], input, select, textarea, [role="button"], [role="tab"], [tabindex="0"]';

/**
 * The small panel that tells of work still running on another page, and leads back to it.
 * @param {Pick<App, 'getState' | 'getOwnerId' | 'navigateTo' | 'saveState'>} options
 */
export function create({ getState, getOwnerId, navigateTo, saveState }) {
  /** @type {DockSources} */
  const sources = {};
  /** @type {{ element: HTMLElement, text: string } | null} */
  let dock = null;
  /** @type {{ pointerId: number, x: number, y: number, left: number, top: number, moved: boolean } | null} */
  let drag = null;
  let swallowClick = false;
  /** @type {string | undefined} */
  let dismissedTaskId;

  const stored = () => getState().ui.floatingSessionDock;

  /** What is running, except on the page that is showing. */
  function running() {
    const { route } = getState();
    const listening = route === 'listening' ? null : sources.listening?.summary();
    const task = route === 'ai-assistant' ? null : sources.assistant?.summary();
    const taskRuns = task && ['planning', 'running'].includes(task.status);
    return {
      listening: listening?.playing || listening?.dockPaused === true ? listening : null,
      story: route === 'ai-story' ? null : sources.story?.summary(),
      assistant: taskRuns && task.id !== dismissedTaskId && task.ownerId === getOwnerId() ? task : null,
    };
  }

  function sync() {
    const snapshot = running();
    if (!Object.values(snapshot).some(Boolean)) return remove();
    dock ??= {
      element: createElement(
        html`<aside id="floatingSessionDock" class="floating-dock" aria-label="后台任务"></aside>`,
      ),
      text: '',
    };
    if (!dock.element.isConnected) document.body.append(dock.element);

    const markup = dockMarkup(snapshot, stored().expanded === true);
    if (markupText(markup) !== dock.text) {
      const focused = closest(document.activeElement, '[data-dock-action]')?.dataset.dockAction;
      paint(dock.element, markup);
      dock.text = markupText(markup);
      /** @type {HTMLElement | null} */ (
        dock.element.querySelector(`[data-dock-action="${focused}"]`)
      )?.focus();
    }
    applyPosition();
  }

  function remove() {
    dock?.element.remove();
    dock = drag = null;
  }

  function applyPosition() {
    if (!dock) return;
    const { x, y } = stored();
    const { style, offsetWidth, offsetHeight } = dock.element;
    const titleBar = document.getElementById('desktopWindowTitlebar')?.offsetHeight ?? 0;
    /** @type {(position: number, size: number, room: number, start: number) => number} */
    const inside = (position, size, room, start) =>
      clamp(position, start + EDGE_PX, room - Math.max(SMALLEST_SIZE_PX, size) - EDGE_PX);
    const top = inside(Number(y) || DEFAULT_TOP_PX, offsetHeight, window.innerHeight, titleBar);
    // Until the learner moves it, the dock looks for a place on the right where it hides no control.
    style.top = `${x == null ? freeTop(dock.element, top) : top}px`;
    style.left = x == null ? '' : `${inside(Number(x) || 0, offsetWidth, window.innerWidth, 0)}px`;
    style.right = x == null ? `${RIGHT_MARGIN_PX}px` : '';
  }

  /** @param {PointerEvent} event */
  function pointerDown({ target, pointerId, clientX, clientY, button }) {
    if (!dock || button !== 0 || !closest(target, '.dock-handle')) return false;
    const { left, top } = dock.element.getBoundingClientRect();
    drag = { pointerId, x: clientX, y: clientY, left, top, moved: false };
    return true;
  }

  /** @param {PointerEvent} event */
  function pointerMove(event) {
    if (!dock || drag?.pointerId !== event.pointerId) return false;
    const [across, down] = [event.clientX - drag.x, event.clientY - drag.y];
    drag.moved ||= Math.hypot(across, down) >= DRAG_THRESHOLD_PX;
    if (!drag.moved) return true;
    event.preventDefault();
    // Captured only now, and by the dock, whose handle is repainted with every word that is played.
    dock.element.setPointerCapture(event.pointerId);
    Object.assign(stored(), { x: drag.left + across, y: Math.max(1, drag.top + down) });
    applyPosition();
    Object.assign(stored(), { x: dock.element.offsetLeft, y: dock.element.offsetTop });
    return true;
  }

  /** @param {PointerEvent} event */
  function pointerUp({ pointerId }) {
    if (drag?.pointerId !== pointerId) return false;
    if (drag.moved) {
      saveState();
      swallowClick = true;
      setTimeout(() => (swallowClick = false));
    }
    drag = null;
    return true;
  }

  /** @type {Record<string, () => unknown>} */
  const actions = {
    toggle() {
      stored().expanded = !stored().expanded;
      saveState();
    },
    'toggle-listening': () => sources.listening?.toggle(),
    'open-listening': () => navigateTo('listening'),
    'close-listening': () => sources.listening?.close(),
    'open-story': () => navigateTo('ai-story'),
    'close-story': () => sources.story?.close(),
    'open-assistant': () => navigateTo('ai-assistant'),
    'close-assistant': () => (dismissedTaskId = sources.assistant?.summary()?.id),
  };

  /** @param {MouseEvent} event */
  function handleClick(event) {
    const action = closest(event.target, '[data-dock-action]')?.dataset.dockAction;
    if (!action) return false;
    if (swallowClick) event.preventDefault();
    else actions[action]();
    sync();
    return true;
  }

  return Object.freeze({
    sources,
    sync,
    applyPosition,
    handleClick,
    pointerDown,
    pointerMove,
    pointerUp,
    pointerCancel: () => void (drag = null),
    reset() {
      dismissedTaskId = undefined;
      remove();
    },
  });
}

/**
 * The first height from `top` down at which the dock, at the right edge, covers no control; `top` when there is
 * none, as on a screen full of controls.
 * @param {HTMLElement} element the dock
 * @param {number} top
 */
function freeTop(element, top) {
  const { offsetWidth: width, offsetHeight: height } = element;
  const right = window.innerWidth - RIGHT_MARGIN_PX;
  const left = right - width;
  if (!width) return top;
  const controls = [...document.querySelectorAll(CONTROLS)]
    .filter((control) => !element.contains(control))
    .map((control) => control.getBoundingClientRect())
    .filter((box) => box.width > 0 && box.right > left && box.left < right);
  const lowest = window.innerHeight - height - EDGE_PX;
  for (let candidate = top; candidate <= lowest; candidate += SEARCH_STEP_PX) {
    const bottom = candidate + height;
    if (!controls.some((box) => box.bottom > candidate && box.top < bottom)) return candidate;
  }
  return top;
}
