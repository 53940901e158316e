import { createElement, html } from '../../lib/html.js';
import { clamp } from '../../lib/values.js';
import { contains, placeAt, pointOnCard } from './anchors.js';
import { caretAt, textFont } from './text-layout.js';

/** @import { Board } from './annotations.js' */
/** @import { PlacedText } from './ink-layer.js' */

/** @typedef {PlacedText & { original: TextLine | null, moved: boolean, field: HTMLTextAreaElement }} Draft */

const EDGE_PX = 3;
const DRAG_SLOP_PX = 3;
const TOUCH_DRAG_SLOP_PX = 7;
/** Room for the caret behind the last character. */
const CARET_ROOM_PX = 4;

/**
 * Writing, changing and moving texts on the card. A text is a draft in a field of its own until it is committed.
 * @param {Board} board
 * @param {{ onDraft: () => void }} listeners
 */
export function createTextTool({ layer, pages, tools, redraw }, { onDraft }) {
  /** @type {Draft | null} */
  let draft = null;

  /** @param {PointerEvent} event */
  function pressCard(event) {
    const card = layer.card();
    if (tools.state.mode !== 'text' || event.button !== 0 || !card) return;
    event.preventDefault();
    commit();
    const point = pointOnCard(card, event);
    const { color, size } = tools.state;
    const hit = textAt(point);
    if (!hit) return open({ text: '', color, size, corner: point }, null);

    const { corner } = hit.text;
    const caret = caretAt(layer.layOut(hit.text), [point[0] - corner[0], point[1] - corner[1]]);
    open(hit.text, hit.line, caret);
    tools.set({ color: hit.text.color, size: hit.text.size });
    drag(event, layer.canvas, commit);
  }

  /** @param {InkPoint} point */
  function textAt(point) {
    for (const line of pages.visible().reverse()) {
      if (!('text' in line) || !line.text) continue;
      const text = layer.placed(line);
      if (!text) continue;
      const [left, top] = text.corner;
      if (contains({ ...layer.layOut(text), left, top }, point)) return { line, text };
    }
    return null;
  }

  /**
   * @param {PlacedText} text
   * @param {TextLine | null} original
   */
  function open(text, original, caret = 0) {
    const markup = html`<textarea class="classroom-text" aria-label="批注文本" spellcheck="false"></textarea>`;
    const field = /** @type {HTMLTextAreaElement} */ (createElement(markup));
    field.value = text.text;
    draft = { ...text, original, moved: false, field };
    field.addEventListener('input', () => change({ text: field.value }));
    field.addEventListener('keydown', takeKey);
    field.addEventListener('blur', commitUnlessSizing);
    for (const caretMove of ['keyup', 'pointerup']) field.addEventListener(caretMove, onDraft);
    field.addEventListener('pointerdown', (event) => isOnEdge(field, event) && drag(event, field));
    field.addEventListener('pointermove', (event) =>
      field.classList.toggle('is-on-edge', isOnEdge(field, event)),
    );
    document.body.append(field);
    change({});
    field.focus();
    field.setSelectionRange(caret, caret);
    redraw();
  }

  /**
   * Changes the draft, and keeps it inside the card.
   * @param {Partial<Draft>} changes
   */
  function change(changes) {
    if (!draft) return;
    Object.assign(draft, changes);
    const { height, lineHeight, wrapWidth, ...layout } = layer.layOut(draft);
    const width = Math.min(wrapWidth, Math.ceil(Math.max(layout.width, draft.size)) + CARET_ROOM_PX);
    const card = layer.bounds();
    const x = clamp(draft.corner[0], 0, card.width - width);
    const y = clamp(draft.corner[1], 0, Math.max(0, card.height - height));
    draft.corner = [x, y];
    const { style } = draft.field;
    Object.assign(style, { font: textFont(draft.size), color: draft.color });
    const lengths = { left: card.left + x, top: card.top + y, width, height, 'line-height': lineHeight };
    for (const [property, length] of Object.entries(lengths)) style.setProperty(property, `${length}px`);
    onDraft();
  }

  /**
   * @param {PointerEvent} press
   * @param {HTMLElement} handle
   * @param {() => void} [onDrop]
   */
  function drag(press, handle, onDrop) {
    if (!draft) return;
    press.preventDefault();
    const [x, y] = draft.corner;
    const slop = press.pointerType === 'touch' ? TOUCH_DRAG_SLOP_PX : DRAG_SLOP_PX;
    const held = new AbortController();
    const { signal } = held;
    let dragging = false;

    /** @param {PointerEvent} event */
    function follow({ pointerId, clientX, clientY }) {
      if (pointerId !== press.pointerId) return;
      const [across, down] = [clientX - press.clientX, clientY - press.clientY];
      dragging ||= Math.hypot(across, down) >= slop;
      if (dragging) change({ corner: [x + across, y + down], moved: true });
    }
    function drop() {
      held.abort();
      if (dragging) onDrop?.();
    }
    handle.setPointerCapture(press.pointerId);
    handle.addEventListener('pointermove', follow, { signal });
    for (const type of ['pointerup', 'pointercancel']) handle.addEventListener(type, drop, { signal });
  }

  /** @param {KeyboardEvent} event */
  function takeKey(event) {
    event.stopPropagation();
    if (event.isComposing) return;
    if (event.key === 'Escape') discard();
    if (event.key !== 'Enter' || event.shiftKey) return;
    event.preventDefault();
    commit();
  }

  /** @param {FocusEvent} event */
  function commitUnlessSizing({ relatedTarget }) {
    if (relatedTarget !== tools.sizeField && relatedTarget !== draft?.field) commit();
  }

  function commit() {
    const card = layer.card();
    if (draft && card && isChanged(draft)) {
      const { original, moved, corner, color, size } = draft;
      const place = original && !moved ? original : placeAt(card, corner);
      // An emptied text stays as a version that shows nothing, so that undo can bring it back.
      const text = draft.text.trim() ? draft.text : '';
      if (text || original) pages.add({ ...place, text, color, size, previous: original });
    }
    discard();
  }

  function discard() {
    if (!draft) return;
    const { field } = draft;
    draft = null;
    field.remove();
    redraw();
  }

  layer.canvas.addEventListener('pointerdown', pressCard);
  tools.sizeField.addEventListener('blur', commitUnlessSizing);

  return {
    change,
    commit,
    discard,
    /** The confirmed version of what is being changed. */
    original: () => draft?.original ?? null,
    /** @returns {PlacedText | null} */
    draft: () => draft && { ...draft, caret: draft.field.selectionEnd },
  };
}

/** @param {Draft} draft */
function isChanged({ original, moved, text, color, size }) {
  return moved || text !== original?.text || color !== original.color || size !== original.size;
}

/**
 * @param {HTMLElement} field
 * @param {PointerEvent} event
 */
function isOnEdge(field, { clientX, clientY }) {
  const { left, right, top, bottom } = field.getBoundingClientRect();
  return Math.min(clientX - left, right - clientX, clientY - top, bottom - clientY) <= EDGE_PX;
}
