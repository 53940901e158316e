/**
 * @param {number} milliseconds
 * @returns {Promise<void>}
 */
export function delay(milliseconds) {
  return new Promise((resolve) => setTimeout(resolve, milliseconds));
}

/**
 * A promise together with the functions that settle it.
 * @template [T=void]
 */
export function deferred() {
  /** @type {(value: T) => void} */
  let resolve = () => {};
  /** @type {(reason: unknown) => void} */
  let reject = () => {};
  /** @type {Promise<T>} */
  const promise = new Promise((...settlers) => ([resolve, reject] = settlers));
  return { promise, resolve, reject };
}

/** Runs operations one after another in call order. A failure does not stop the later ones. */
export function createQueue() {
  /** @type {Promise<unknown>} */
  let last = Promise.resolve();
  /**
   * @template T
   * @param {() => T | Promise<T>} operation
   * @returns {Promise<T>}
   */
  return function enqueue(operation) {
    const result = last.then(operation);
    last = result.catch(() => {});
    return result;
  };
}

/** Tells a slow result whether it is still the one that is wanted. */
export function createRequestCounter() {
  let latest = 0;
  return {
    /** Starts a request, and returns the test that it is still the latest. */
    begin() {
      const request = ++latest;
      return () => request === latest;
    },
    invalidate() {
      latest += 1;
    },
  };
}

/**
 * Joins the work that is running under `key`, or starts it. Nothing is kept once it has settled.
 * @template K, T
 * @param {Map<K, Promise<T>>} running
 * @param {K} key
 * @param {() => Promise<T>} start
 */
export function shared(running, key, start) {
  let work = running.get(key);
  if (!work) {
    work = start().finally(() => running.get(key) === work && running.delete(key));
    running.set(key, work);
  }
  return work;
}

/**
 * Runs `work` with a signal that aborts when the caller's does or when the time is up. Running out of time
 * ends in `timedOut()` rather than in an abort, so that the caller tells it from a cancellation, and it ends
 * even when the work does not listen to its signal.
 * @template T
 * @param {number} milliseconds
 * @param {AbortSignal | null | undefined} callerSignal
 * @param {() => Error} timedOut
 * @param {(signal: AbortSignal) => Promise<T>} work
 * @returns {Promise<T>}
 */
export async function withTimeLimit(milliseconds, callerSignal, timedOut, work) {
  const controller = new AbortController();
  const cancel = () => controller.abort(callerSignal?.reason);
  if (callerSignal?.aborted) cancel();
  else callerSignal?.addEventListener('abort', cancel, { once: true });
  let timer;
  const expiry = new Promise((_, reject) => {
    timer = setTimeout(() => {
      reject(timedOut());
      controller.abort();
    }, milliseconds);
  });
  try {
    return await Promise.race([work(controller.signal), expiry]);
  } finally {
    clearTimeout(timer);
    callerSignal?.removeEventListener('abort', cancel);
  }
}

/**
 * The work's result, or an abort as soon as the signal ends this caller's wait. The work itself goes on, for
 * whoever else waits for it.
 * @template T
 * @param {Promise<T>} work
 * @param {AbortSignal | null | undefined} signal
 * @returns {Promise<T>}
 */
export function unlessAborted(work, signal) {
  if (!signal) return work;
  return new Promise((resolve, reject) => {
    const abort = () => reject(signal.reason ?? new DOMException('The wait was cancelled', 'AbortError'));
    if (signal.aborted) abort();
    signal.addEventListener('abort', abort, { once: true });
    work.finally(() => signal.removeEventListener('abort', abort)).then(resolve, reject);
  });
}
