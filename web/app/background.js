import { delay } from '../lib/async.js';

const QUIET_WINDOW_MS = 96;
export const RECHECK_MS = 64;
const IDLE_TIMEOUT_MS = 1000;
const IDLE_FALLBACK_MS = 24;
const FRAME_TIMEOUT_MS = 64;

/**
 * Keeps background work out of the learner's way.
 * @param {{ getOwnerId: () => string, isCommitting: () => boolean }} options
 */
export function createBackgroundWork({ getOwnerId, isCommitting }) {
  let backgroundInteractionAt = -Infinity;
  for (const type of ['pointerdown', 'keydown', 'scroll']) {
    const note = () => (backgroundInteractionAt = performance.now());
    document.addEventListener(type, note, { capture: true, passive: true });
  }

  const isBusy = () =>
    isCommitting() || document.hidden || performance.now() - backgroundInteractionAt < QUIET_WINDOW_MS;

  /**
   * Resolves true when background work may run, or false once `ownerId` is no longer signed in.
   * @param {string} ownerId
   */
  return async function yieldBackgroundWork(ownerId) {
    while (getOwnerId() === ownerId) {
      if (isBusy()) {
        await delay(RECHECK_MS);
        continue;
      }
      await idlePeriod();
      if (!isBusy()) return getOwnerId() === ownerId;
    }
    return false;
  };
}

/** Resolves once what was just painted has reached the screen, or soon if the window is not drawing. */
export function yieldStudyFeedbackFrame() {
  const painted = new Promise(requestAnimationFrame).then(() => delay(0));
  return Promise.race([painted, delay(FRAME_TIMEOUT_MS)]);
}

function idlePeriod() {
  if (typeof requestIdleCallback !== 'function') return delay(IDLE_FALLBACK_MS);
  return new Promise((resolve) => requestIdleCallback(resolve, { timeout: IDLE_TIMEOUT_MS }));
}
