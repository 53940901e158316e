// Reading the content files of the courses.
import { errorMessage } from '../lib/errors.js';

/**
 * @param {string} name
 * @param {{ force: boolean, failure: string, cache?: RequestCache }} options `force` passes every cache
 */
export async function fetchCourseFile(name, { force, failure, cache = 'no-cache' }) {
  const address = force ? `/${name}?refresh=${Date.now()}` : `/${name}`;
  const response = await fetch(address, { cache: force ? 'no-store' : cache });
  if (!response.ok) throw new Error(`${failure}（${response.status}）`);
  return response;
}

/**
 * Everybody shares one read. A failed one is forgotten, so that the next call tries again.
 * @template T
 * @param {(force: boolean) => Promise<T>} read
 */
export function sharedRead(read) {
  /** @type {Promise<T> | null} */
  let reading = null;
  return function load(force = false) {
    if (reading && !force) return reading;
    const started = read(force);
    started.catch(() => reading === started && (reading = null));
    return (reading = started);
  };
}

/**
 * @template T
 * @typedef {{ status: 'idle' | 'loading' | 'ready' | 'error', data: T | null, error: string }} LoadView
 */

/**
 * Loads a course into its view. Never fails: a failure is the view's status.
 * @template T
 * @param {LoadView<T>} view
 * @param {{ read: (force: boolean) => Promise<T>, fallbackMessage: string, onSettled: () => void }} options
 */
export function viewLoader(view, { read, fallbackMessage, onSettled }) {
  /** @type {Promise<void> | null} */
  let running = null;

  /** @param {boolean} force */
  async function run(force) {
    Object.assign(view, { status: 'loading', error: '' });
    try {
      Object.assign(view, { data: await read(force), status: 'ready' });
    } catch (error) {
      console.warn(fallbackMessage, error);
      // What the engine says about a damaged file is no help to a learner.
      const technical = error instanceof SyntaxError || error instanceof TypeError;
      view.error = technical ? fallbackMessage : errorMessage(error, fallbackMessage);
      view.status = 'error';
    }
  }

  return async function load(force = false) {
    if (!running && (force || view.status !== 'ready')) {
      running = run(force).finally(() => {
        running = null;
        onSettled();
      });
    }
    await running;
    return view.data;
  };
}

/**
 * The first of the values that has any text, trimmed.
 * @param {...unknown} values
 */
export function firstText(...values) {
  return values.map((value) => String(value ?? '').trim()).find(Boolean) ?? '';
}

/**
 * @param {unknown} value
 * @returns {any[]} a file's list without its holes; empty for anything else
 */
export function listIn(value) {
  return Array.isArray(value) ? value.filter((entry) => entry != null) : [];
}
