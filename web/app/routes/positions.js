import { articlePlaceKey } from '../../lib/article-place.js';
import { findAll } from '../../lib/dom.js';

/** @import { ViewSnapshot } from './view-state.js' */

/**
 * Keeps the learner's place on a page through repaints and restarts.
 * @param {App} app
 * @param {typeof LumaquillViewState} viewState
 */
export function createPositions(app, viewState) {
  const { root } = app;
  /** @type {{ key: string, owner: string } | null} */
  let painted = null;
  /** @type {ViewSnapshot | null} A position that the content, still loading, was too short for. */
  let pending = null;
  let frame = 0;

  function currentView() {
    return { key: viewKey(app.state), owner: app.getOwnerId() || 'guest' };
  }

  function isPainted({ key, owner } = currentView()) {
    return painted?.key === key && painted.owner === owner;
  }

  /**
   * Runs a painter and puts the learner back where they were if it painted the same view again.
   * @param {() => void} paint
   */
  function keepWhile(paint) {
    cancelAnimationFrame(frame);
    const view = currentView();
    const sameView = isPainted(view);
    if (!painted) pending = app.state.ui.resumeView ?? null;
    if (pending?.key !== view.key || pending.owner !== view.owner) pending = null;
    const position = pending ?? (sameView ? viewState.capture(root, window, view.key, view.owner) : null);
    const inputs = sameView ? viewState.captureInputs(root) : [];
    const focused = sameView && root.contains(document.activeElement) && selectorOf(document.activeElement);

    paint();

    painted = view;
    viewState.restoreInputs(root, inputs);
    if (focused) focusOnlyMatch(root, focused);
    const restore = () => viewState.restore(root, window, position, view.key, view.owner);
    if (restore()) frame = requestAnimationFrame(() => isPainted() && restore());
    else window.scrollTo(0, 0);
    restorePendingView();
  }

  function restorePendingView() {
    const { key, owner } = currentView();
    if (!pending || !viewState.restore(root, window, pending, key, owner)) return;
    if (viewState.isRestored(root, pending, window)) pending = null;
  }

  function rememberVisiblePosition() {
    const view = currentView();
    if (!isPainted(view)) return;
    app.state.ui.resumeView = viewState.capture(root, window, view.key, view.owner);
    app.saveState();
  }

  function forget() {
    painted = null;
    pending = null;
    app.state.ui.resumeView = null;
  }

  new MutationObserver(() => pending && requestAnimationFrame(restorePendingView)).observe(root, {
    childList: true,
  });
  for (const type of ['pointerdown', 'touchstart', 'wheel']) {
    document.addEventListener(type, () => (pending = null), { capture: true, passive: true });
  }
  app.on.hidden.add(rememberVisiblePosition);
  window.addEventListener('pagehide', rememberVisiblePosition);
  window.addEventListener('beforeunload', rememberVisiblePosition);

  return { keepWhile, restorePendingView, rememberVisiblePosition, forget };
}

/**
 * How to find a control again after a repaint: by its id, else by its data attributes.
 * @param {Element | null} control
 */
function selectorOf(control) {
  if (control?.id) return `#${CSS.escape(control.id)}`;
  return [...(control?.attributes ?? [])]
    .filter(({ name }) => name.startsWith('data-'))
    .map(({ name, value }) => `[${name}="${CSS.escape(value)}"]`)
    .join('');
}

/**
 * @param {HTMLElement} root
 * @param {string} selector
 */
function focusOnlyMatch(root, selector) {
  const matches = findAll(root, selector);
  // A painter that placed the focus itself knows better.
  if (matches.length === 1 && !root.contains(document.activeElement))
    matches[0].focus({ preventScroll: true });
}

/** @param {AppState} state */
function viewKey({ route, ui, study }) {
  if (route === 'common-appendix-detail') return `${route}:${ui.commonAppendixId}`;
  if (route === 'article-detail') return articlePlaceKey(ui);
  if (route !== 'study') return route;
  const { session, phase } = study;
  return `study:${session?.sessionId}:${session?.queue[session.cursor]?.itemId}:${phase}`;
}
