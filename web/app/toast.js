const TOAST_MS = 1800;

/** @param {HTMLElement} element */
export function createToast(element) {
  let timer = 0;
  /** @param {string} message */
  return function toast(message) {
    // A new node even for the same text, so that a repeated message is announced again.
    element.replaceChildren(message);
    element.classList.add('show');
    clearTimeout(timer);
    timer = setTimeout(() => element.classList.remove('show'), TOAST_MS);
  };
}
