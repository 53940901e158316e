import { errorDetails } from '../../lib/errors.js';
import { randomEventId } from '../../lib/ids.js';
import { deepClone } from '../../lib/values.js';

/** @typedef {Record<string, any> | null} Snapshot */
/** @typedef {{ state: Snapshot, revision: number, operationId: string }} Attempt */

/**
 * Saves the latest state of one practice, a request at a time. An attempt that failed is sent again as it
 * was, so that the service knows it if only its answer was lost.
 * @param {object} options
 * @param {number} options.revision
 * @param {Attempt | null} [options.initialAttempt] left over from before a restart
 * @param {(state: Snapshot, baseRevision: number) => Promise<unknown>} options.saveLocal
 * @param {(state: Snapshot, revision: number, operationId: string) => Promise<{ revision: number }>} options.save
 * @param {() => boolean} options.isCurrent
 * @param {(error: unknown, conflict: boolean) => void} options.onError once, until a save succeeds
 */
export function createSaveQueue({ revision, initialAttempt = null, saveLocal, save, isCurrent, onError }) {
  let attempt = initialAttempt;
  /** @type {Snapshot} */
  let pending = null;
  /** @type {Promise<unknown>} */
  let localSave = Promise.resolve();
  /** @type {Promise<void> | null} */
  let flushing = null;
  let conflicted = false;
  let reported = false;

  /** @param {unknown} error */
  function fail(error) {
    const { status, code } = errorDetails(error);
    const conflict = status === 409 || code === 'PRACTICE_CONFLICT';
    if (isCurrent() && !conflicted && (conflict || !reported)) onError(error, conflict);
    conflicted ||= conflict;
    reported = true;
  }

  /** @param {Record<string, any>} state */
  function enqueue(state) {
    if (conflicted || !isCurrent()) return;
    const snapshot = deepClone(state);
    localSave = saveLocal(snapshot, revision).catch(fail);
    pending = attempt && JSON.stringify(attempt.state) === JSON.stringify(snapshot) ? null : snapshot;
    flush();
  }

  async function sendAll() {
    while (attempt || pending) {
      if (!attempt) [attempt, pending] = [{ state: pending, revision, operationId: randomEventId() }, null];
      await localSave;
      if (conflicted || !isCurrent()) return;
      ({ revision } = await save(attempt.state, attempt.revision, attempt.operationId));
      attempt = null;
      reported = false;
    }
  }

  /** Never rejects. */
  function flush() {
    return (flushing ??= sendAll()
      .catch(fail)
      .finally(() => (flushing = null)));
  }

  return { enqueue, flush, revision: () => revision, conflicted: () => conflicted };
}
