import { createSurface } from '../canvas.js';

/** @import { Box } from '../stage/anchors.js' */

const LONG_SIDE = 1920;
const SHORT_SIDE = 1440;
const BACKDROP = '#0c1421';

/**
 * The recording's picture. A video keeps one size, so the card is fitted into it.
 * @param {HTMLCanvasElement} card
 * @param {(target: CanvasRenderingContext2D, box: Box) => void} drawCard
 */
export function createRecordingSurface(card, drawCard) {
  const [width, height] = card.width >= card.height ? [LONG_SIDE, SHORT_SIDE] : [SHORT_SIDE, LONG_SIDE];
  const context = createSurface(width, height, { alpha: false });
  Object.assign(context, { fillStyle: BACKDROP, imageSmoothingQuality: 'high' });
  let isStale = true;

  function draw() {
    isStale = false;
    context.fillRect(0, 0, width, height);
    drawCard(context, fitted(card, { width, height }));
  }

  return {
    canvas: context.canvas,
    draw,
    markStale: () => (isStale = true),
    /** Scaling the card is the costliest step of a frame, and most frames show nothing new. */
    drawIfStale: () => isStale && draw(),
  };
}

/**
 * @param {{ width: number, height: number }} card
 * @param {{ width: number, height: number }} surface
 * @returns {Box}
 */
function fitted(card, surface) {
  const scale = Math.min(surface.width / card.width, surface.height / card.height);
  const [width, height] = [Math.round(card.width * scale), Math.round(card.height * scale)];
  const [left, top] = [Math.round((surface.width - width) / 2), Math.round((surface.height - height) / 2)];
  return { left, top, width, height };
}
