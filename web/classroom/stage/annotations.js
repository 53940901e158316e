import { createInkLayer } from './ink-layer.js';
import { createPages } from './pages.js';
import { createPen } from './pen.js';
import { createTextTool } from './text-tool.js';
import { createTools } from './tools.js';

/**
 * What the pen and the text tool work on.
 * @typedef {object} Board
 * @property {ReturnType<typeof createInkLayer>} layer
 * @property {ReturnType<typeof createPages>} pages
 * @property {ReturnType<typeof createTools>} tools
 * @property {() => void} redraw
 * @property {AbortSignal} signal
 *
 * @typedef {{ element: HTMLElement | null, key: string, tab: string }} Card
 */

/**
 * Everything that the teacher draws and writes on the card.
 * @param {LessonRun['dialog']} dialog
 * @param {object} options
 * @param {() => void} options.onInk the ink layer has changed
 * @param {() => void} options.onRest a stroke is over
 * @param {() => void} options.onDraft a text that is not confirmed yet has changed
 * @param {AbortSignal} options.signal
 */
export function createAnnotations(dialog, { onInk, onRest, onDraft, signal }) {
  const layer = createInkLayer();
  const pages = createPages();
  const tools = createTools(dialog, {
    onChange: applyTools,
    undo: () => changePage(pages.undo),
    clear: () => changePage(pages.clear),
  });
  /** @type {Board} */
  const board = { layer, pages, tools, redraw, signal };
  const pen = createPen(board, { onInk, onRest });
  const text = createTextTool(board, { onDraft });

  function redraw() {
    layer.redraw(pages.visible().filter((line) => line !== text.original()));
    onInk();
  }

  function settle() {
    pen.finish();
    text.commit();
  }

  /** @param {() => void} change */
  function changePage(change) {
    settle();
    change();
    redraw();
  }

  /** @param {Partial<import('./tools.js').ToolState>} change */
  function applyTools(change) {
    const { mode, color, size } = tools.state;
    layer.canvas.dataset.mode = mode;
    if (change.mode) settle();
    else text.change({ color, size });
  }

  /** True when a tool was in use. */
  function putToolsAway() {
    const wasInUse = tools.state.mode !== 'off';
    tools.set({ mode: 'off' });
    return wasInUse;
  }

  /**
   * Finishes what was begun on the card before, and opens this one's page.
   * @param {Card} card
   * @param {Card} before
   */
  function turnTo({ element, key, tab }, before) {
    // The same card may only have been painted anew, and the old element has no geometry any more.
    if (key === before.key) layer.cover(element);
    pen.finish();
    if (key !== before.key || tab === 'notes') putToolsAway();
    else if (tab !== before.tab) text.commit();
    pages.open(key, tab);
    tools.enable(element !== null);
  }

  /** @param {HTMLElement | null} element */
  function cover(element) {
    layer.cover(element);
    text.change({});
    redraw();
  }

  /**
   * Draws the ink on a canvas of the layer's size. Of a text being changed, students see the confirmed version.
   * @param {CanvasRenderingContext2D} target
   * @param {{ withDraft: boolean }} options
   */
  function drawOn(target, { withDraft }) {
    const original = text.original();
    target.drawImage(layer.canvas, 0, 0);
    layer.drawText(target, withDraft ? text.draft() : original && layer.placed(original));
  }

  layer.canvas.addEventListener('wheel', scrollBeneath, { passive: false });
  document.body.append(layer.canvas);
  signal.addEventListener('abort', () => {
    pen.finish();
    text.discard();
    layer.canvas.remove();
  });

  return {
    canvas: layer.canvas,
    isDrawing: pen.isDrawing,
    isEditing: () => text.draft() !== null,
    turnTo,
    cover,
    drawOn,
    putToolsAway,
  };
}

/**
 * The layer takes the pointer while a tool is in use, but the card's lists should still scroll.
 * @param {WheelEvent} event
 */
function scrollBeneath(event) {
  event.preventDefault();
  const list = document
    .elementsFromPoint(event.clientX, event.clientY)
    .find(
      (element) => element.closest('.study-card') && /auto|scroll/.test(getComputedStyle(element).overflowY),
    );
  list?.scrollBy(event.deltaX, event.deltaY);
}
