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
