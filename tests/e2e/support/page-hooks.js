// Functions that run inside the page, before its own scripts. They are sent as text, so each stands alone.

/**
 * Moves the page's clock, which goes on ticking from there. Timers are not affected.
 * @param {number} offset milliseconds ahead of the real time
 */
export function shiftClock(offset) {
  const installed = '__testClockOffset' in globalThis;
  globalThis.__testClockOffset = offset;
  if (installed) return;
  const RealDate = Date;
  const now = () => RealDate.now() + globalThis.__testClockOffset;
  globalThis.Date = new Proxy(RealDate, {
    construct: (target, args, subclass) => Reflect.construct(target, args.length ? args : [now()], subclass),
    apply: () => new RealDate(now()).toString(),
    get: (target, key) => (key === 'now' ? now : Reflect.get(target, key)),
  });
}

/** @param {Record<string, string>} entries */
export function fillLocalStorage(entries) {
  for (const [key, value] of Object.entries(entries)) localStorage.setItem(key, value);
}

/** A toast is gone too soon to be polled for, and a native dialog is out of the debugger's reach. */
export function recordMessages() {
  const seen = (globalThis.__testMessages = { toasts: [], dialogs: [], answers: [] });
  for (const kind of ['alert', 'confirm', 'prompt']) {
    globalThis[kind] = (message, suggestion = '') => {
      seen.dialogs.push(String(message));
      if (seen.answers.length) return seen.answers.shift();
      return kind === 'prompt' ? suggestion : true;
    };
  }
  document.addEventListener('DOMContentLoaded', () => {
    const toast = document.getElementById('toast');
    if (!toast) return;
    const note = () => toast.textContent && seen.toasts.push(toast.textContent);
    new MutationObserver(note).observe(toast, { childList: true, characterData: true, subtree: true });
    note();
  });
}

/**
 * Scrolls to the first enabled element that matches and gives its middle, if a click there would reach it.
 * Of those that show `text`, one that shows nothing else comes first.
 * @param {string} selector
 * @param {string} [text]
 */
export function findClickPoint(selector, text) {
  const names = (element) => [element.innerText?.trim(), element.getAttribute('aria-label')];
  const all = [...document.querySelectorAll(selector)].filter((element) => element.getClientRects().length);
  const exact = all.filter((element) => text === undefined || names(element).includes(text));
  const partial = all.filter((element) => names(element).some((name) => name?.includes(text))).reverse();

  const pointOn = (element) => {
    const { left, top, width, height } = element.getClientRects()[0];
    const point = { x: left + width / 2, y: top + height / 2 };
    return element.contains(document.elementFromPoint(point.x, point.y)) ? point : null;
  };
  for (const element of exact.length ? exact : partial) {
    if (element.matches(':disabled')) continue;
    if (!pointOn(element)) element.scrollIntoView({ block: 'center', inline: 'center', behavior: 'instant' });
    if (pointOn(element)) return pointOn(element);
  }
  return null;
}
