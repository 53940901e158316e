import { serverErrorMessage } from '../lib/errors.js';
import { randomEventId } from '../lib/ids.js';

/** @typedef {ReturnType<typeof createOperations>} Operations */

/**
 * Runs what the teacher asks for, one thing at a time.
 * @param {{ changed: () => void, failed: (message: string) => void }} options
 */
export function createOperations({ changed, failed }) {
  let busy = false;
  let error = '';
  /** @type {{ key: string, id: string } | null} */
  let unconfirmed = null;

  /**
   * Does nothing while another operation runs. Never rejects.
   * @param {() => Promise<unknown>} work
   */
  async function run(work) {
    if (busy) return;
    busy = true;
    error = '';
    changed();
    try {
      await work();
      unconfirmed = null;
    } catch (failure) {
      error = serverErrorMessage(failure, '操作失败，请重试');
      failed(error);
    } finally {
      busy = false;
      changed();
    }
  }

  /**
   * The same id until the request has gone through, so that a retry is one operation on the server.
   * @param {object} request
   */
  function idFor(request) {
    const key = JSON.stringify(request);
    if (unconfirmed?.key !== key) unconfirmed = { key, id: randomEventId() };
    return unconfirmed.id;
  }

  return {
    run,
    idFor,
    isBusy: () => busy,
    error: () => error,
    clearError() {
      error = '';
    },
  };
}
