/** @typedef {typeof import('html2canvas').default} HtmlRenderer */

/** @type {Promise<HtmlRenderer> | undefined} */
let loading;

/**
 * The library that draws an element onto a canvas. It is loaded on first use, and again after a failure.
 * @returns {Promise<HtmlRenderer>}
 */
export async function loadHtmlRenderer() {
  return globalThis.html2canvas ?? (loading ??= loadScript().finally(() => (loading = undefined)));
}

async function loadScript() {
  const script = Object.assign(document.createElement('script'), { src: '/vendor/html2canvas.min.js' });
  await new Promise((settle) => {
    script.onload = script.onerror = settle;
    document.head.append(script);
  });
  script.remove();
  if (!globalThis.html2canvas) throw new Error('html2canvas did not load');
  return globalThis.html2canvas;
}
