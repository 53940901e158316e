import { deferred, delay } from '../../lib/async.js';
import { videoTrackOf } from '../canvas.js';
import { AUDIO_BITRATE, FRAME_RATE, VIDEO_BITRATE } from './format.js';

const TYPES = ['video/mp4', 'video/webm;codecs=vp8,opus', 'video/webm'];
const DATA_EVERY_MS = 600;
/** A recorder that is stopped sooner than this after its start, or after a frame, leaves them out. */
const MIN_LENGTH_MS = 750;
const LAST_FRAME_MS = 100;

/**
 * For an engine without encoders of its own.
 * @param {import('./format.js').WriterInputs} inputs
 * @returns {import('./format.js').Writer}
 */
export function createMediaRecorderWriter({ surface, sound, onError }) {
  const picture = videoTrackOf(surface.canvas, FRAME_RATE);
  sound.addTrack(picture);
  const recorder = new MediaRecorder(sound, {
    mimeType: TYPES.find((type) => MediaRecorder.isTypeSupported(type)),
    videoBitsPerSecond: VIDEO_BITRATE,
    audioBitsPerSecond: AUDIO_BITRATE,
  });
  /** @type {Blob[]} */
  const parts = [];
  const stopped = deferred();
  recorder.ondataavailable = ({ data }) => parts.push(data);
  recorder.onerror = onError;
  recorder.onstop = () => stopped.resolve();
  recorder.start(DATA_EVERY_MS);
  const startedAt = performance.now();

  function paint() {
    surface.draw();
    picture.requestFrame();
  }

  async function finish() {
    paint();
    await delay(Math.max(LAST_FRAME_MS, MIN_LENGTH_MS - (performance.now() - startedAt)));
    const type = recorder.mimeType;
    if (recorder.state !== 'inactive') recorder.stop();
    await stopped.promise;
    return new Blob(parts, { type });
  }

  return { paint, finish };
}
