import { shared } from './async.js';

/** @type {Map<string, Promise<void>>} */
const loading = new Map();

/**
 * A library that publishes itself as a global. It is loaded on first use, and again after a failure.
 * @template T
 * @param {string} name under `vendor/`
 * @param {() => T | undefined} published
 * @returns {Promise<T>}
 */
export async function loadLibrary(name, published) {
  if (!published()) await shared(loading, name, () => runScript(`/vendor/${name}`));
  const library = published();
  if (!library) throw new Error(`${name} did not load`);
  return library;
}

/** @param {string} src */
async function runScript(src) {
  const script = Object.assign(document.createElement('script'), { src });
  await new Promise((settle) => {
    script.onload = script.onerror = settle;
    document.head.append(script);
  });
  script.remove();
}
