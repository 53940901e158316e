// The lookup that opens over any screen.
import { openHistory } from './history.js';
import { createOverlay } from './overlay.js';
import { installPullGesture } from './pull-gesture.js';

/** @typedef {import('./overlay.js').OverlayOptions & { root: HTMLElement, canOpen: () => boolean }} Options */

/** @type {WeakMap<HTMLElement, ReturnType<typeof createLookup>>} */
const installed = new WeakMap();

/** @param {Options} options */
export function install(options) {
  const lookup = installed.get(options.root) ?? createLookup(options);
  installed.set(options.root, lookup);
  return lookup;
}

/** @param {Options} options */
function createLookup({ root, canOpen, getOwnerId, onSearch, onOpen }) {
  /** @type {ReturnType<typeof createOverlay> | null} The one that is on show. */
  let overlay = null;
  /** @type {ReturnType<typeof openHistory> | undefined} Shared with the overlays that wait behind previews. */
  let history;

  function close() {
    overlay?.dispose();
    overlay = null;
  }

  function open(initialQuery = '', { force = false } = {}) {
    if (!force && !canOpen()) return false;
    close();
    if (history?.ownerId !== getOwnerId()) history = openHistory(localStorage, getOwnerId());
    overlay = createOverlay({ onSearch, onOpen, getOwnerId, history, onClose: close });
    overlay.start(initialQuery);
    return true;
  }

  /** Hides an open lookup, and returns the function that brings it back with its results. */
  function suspend() {
    const hidden = overlay;
    if (!hidden) return undefined;
    const show = hidden.hide();
    overlay = null;
    return () => {
      if (!hidden.isOwners() || overlay === hidden) return;
      close();
      overlay = hidden;
      show();
    };
  }

  installPullGesture(root, { mayStart: () => !overlay && canOpen(), onPulled: () => open() });
  return Object.freeze({ open, close, suspend });
}
