// Timers that end with the lesson they belong to.

/**
 * @param {number} milliseconds
 * @param {() => unknown} task
 * @param {AbortSignal} signal
 */
export function every(milliseconds, task, signal) {
  if (signal.aborted) return;
  const timer = setInterval(task, milliseconds);
  signal.addEventListener('abort', () => clearInterval(timer));
}

/**
 * A task that waits at most once at a time.
 * @param {() => unknown} task
 * @param {AbortSignal} signal
 */
export function createTimer(task, signal) {
  /** @type {ReturnType<typeof setTimeout> | undefined} */
  let pending;

  function cancel() {
    clearTimeout(pending);
    pending = undefined;
  }

  /** @param {number} milliseconds */
  function restart(milliseconds) {
    cancel();
    if (signal.aborted) return;
    pending = setTimeout(() => {
      pending = undefined;
      task();
    }, milliseconds);
  }

  /** @param {number} milliseconds Ignored while it is waiting already. */
  function start(milliseconds) {
    if (pending === undefined) restart(milliseconds);
  }

  signal.addEventListener('abort', cancel);
  return { start, restart, cancel };
}

/**
 * However often it is asked for, the task runs once before the next frame.
 * @param {() => unknown} task
 * @param {AbortSignal} signal
 */
export function oncePerFrame(task, signal) {
  let frame = 0;
  return function request() {
    frame ||= requestAnimationFrame(() => {
      frame = 0;
      if (!signal.aborted) task();
    });
  };
}
