/**
 * A drawing context on a new canvas.
 * @param {number} width
 * @param {number} height
 * @param {CanvasRenderingContext2DSettings} [settings]
 */
export function createSurface(width, height, settings) {
  return contextOf(Object.assign(document.createElement('canvas'), { width, height }), settings);
}

/**
 * @param {HTMLCanvasElement} canvas
 * @param {CanvasRenderingContext2DSettings} [settings]
 */
export function contextOf(canvas, settings) {
  return /** @type {CanvasRenderingContext2D} */ (canvas.getContext('2d', settings));
}

/**
 * Assigning a canvas its size wipes it, even when the size is the same.
 * @param {HTMLCanvasElement} canvas
 * @param {{ width: number, height: number }} size
 */
export function resize(canvas, { width, height }) {
  if (canvas.width !== width || canvas.height !== height) Object.assign(canvas, { width, height });
}

/**
 * What is drawn on a canvas, as a video of text and line art.
 * @param {HTMLCanvasElement} canvas
 * @param {number} frameRate
 */
export function videoTrackOf(canvas, frameRate) {
  const [track] = canvas.captureStream(frameRate).getVideoTracks();
  track.contentHint = 'detail';
  return /** @type {CanvasCaptureMediaStreamTrack} */ (track);
}
