import { createSurface, resize } from '../canvas.js';
import { anchorOf, contains, toPixels } from './anchors.js';
import { caretPosition, layOutText, textFont } from './text-layout.js';

const MAX_SCALE = 2;
const MAX_LONG_SIDE = 1600;
const PEN_WIDTH = 2.8;
const ERASER_WIDTH = 26;
const CARET_WIDTH = 1.5;

/**
 * A text at its place on the card.
 * @typedef {{ text: string, color: string, size: number, corner: InkPoint, caret?: number }} PlacedText
 */

/**
 * How many pixels the card is drawn with. Video encoders want even sides.
 * @param {{ width: number, height: number }} card
 */
export function layerSize({ width, height }) {
  const scale = Math.min(MAX_SCALE, MAX_LONG_SIDE / Math.max(width, height));
  /** @param {number} side */
  const even = (side) => Math.max(2, 2 * Math.round((side * scale) / 2));
  return { scale, width: even(width), height: even(height) };
}

/** The transparent canvas that lies exactly over the card. */
export function createInkLayer() {
  const context = createSurface(2, 2);
  const { canvas } = context;
  Object.assign(canvas, { className: 'classroom-ink', hidden: true });
  /** @type {HTMLElement | null} */
  let card = null;
  let bounds = new DOMRect();

  /** @param {HTMLElement | null} next */
  function cover(next) {
    card = next;
    canvas.hidden = !card;
    if (!card) return;
    bounds = card.getBoundingClientRect();
    for (const side of /** @type {const} */ (['left', 'top', 'width', 'height'])) {
      canvas.style[side] = `${bounds[side]}px`;
    }
    resize(canvas, layerSize(bounds));
  }

  /**
   * Draws in card pixels on a canvas of the layer's size.
   * @param {CanvasRenderingContext2D} target
   * @param {() => void} draw
   */
  function inCardPixels(target, draw) {
    target.save();
    target.scale(canvas.width / bounds.width, canvas.height / bounds.height);
    draw();
    target.restore();
  }

  /** @param {InkLine[]} lines */
  function redraw(lines) {
    context.clearRect(0, 0, canvas.width, canvas.height);
    for (const line of lines) {
      if ('text' in line) drawText(context, placed(line));
      else drawStroke(line);
    }
  }

  /**
   * @param {StrokeLine} line
   * @param {number} [drawn] how many of its points are on the layer already
   */
  function drawStroke({ selector, points, color }, drawn = 0) {
    const anchor = card && anchorOf(card, selector);
    if (!anchor || drawn >= points.length) return;
    const path = points.slice(Math.max(0, drawn - 1)).map((point) => toPixels(anchor, point));
    inCardPixels(context, () => {
      if (anchor.clip) clipTo(context, anchor.clip);
      strokePath(context, path, color);
    });
  }

  /**
   * Null while it is scrolled out of sight.
   * @param {TextLine} line
   * @returns {PlacedText | null}
   */
  function placed({ selector, points, text, color, size }) {
    const anchor = card && anchorOf(card, selector);
    if (!anchor) return null;
    const corner = toPixels(anchor, points[0]);
    return anchor.clip && !contains(anchor.clip, corner) ? null : { text, color, size, corner };
  }

  /** @param {{ text: string, size: number }} line */
  function layOut(line) {
    return layOutText(context, line, bounds.width);
  }

  /**
   * @param {CanvasRenderingContext2D} target
   * @param {PlacedText | null} line
   */
  function drawText(target, line) {
    if (!line) return;
    const layout = layOut(line);
    const { rows, lineHeight } = layout;
    inCardPixels(target, () => {
      target.translate(...line.corner);
      Object.assign(target, { font: textFont(line.size), fillStyle: line.color, textBaseline: 'middle' });
      rows.forEach((row, number) => target.fillText(row.text, 0, (number + 0.5) * lineHeight));
      if (line.caret !== undefined)
        target.fillRect(...caretPosition(layout, line.caret), CARET_WIDTH, lineHeight);
    });
  }

  return {
    canvas,
    card: () => card,
    bounds: () => bounds,
    cover,
    redraw,
    drawStroke,
    drawText,
    placed,
    layOut,
  };
}

/**
 * @param {CanvasRenderingContext2D} context
 * @param {import('./anchors.js').Box} box
 */
function clipTo(context, { left, top, width, height }) {
  context.beginPath();
  context.rect(left, top, width, height);
  context.clip();
}

/**
 * @param {CanvasRenderingContext2D} context
 * @param {InkPoint[]} path
 * @param {string | null} color
 */
function strokePath(context, path, color) {
  const width = color ? PEN_WIDTH : ERASER_WIDTH;
  if (color) context.strokeStyle = context.fillStyle = color;
  else context.globalCompositeOperation = 'destination-out';
  context.beginPath();
  if (path.length === 1) {
    context.arc(...path[0], width / 2, 0, 2 * Math.PI);
    context.fill();
    return;
  }
  Object.assign(context, { lineWidth: width, lineCap: 'round', lineJoin: 'round' });
  for (const point of path) context.lineTo(...point);
  context.stroke();
}
