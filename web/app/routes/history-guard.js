import { isOverlayOpen } from './layers.js';
import { restoreSnapshot, routeSnapshot } from './snapshots.js';

/** @import { Previews, RouteSnapshot } from './snapshots.js' */

/**
 * @typedef {object} Entry
 * @property {string} [lumaquillNavigation]
 * @property {RouteSnapshot} [lumaquillRouteSnapshot]
 * @property {number} [lumaquillBackIndex] one above the entry it was pushed from
 */

const ROOT = 'lumaquill-root-v1';
const GUARD = 'lumaquill-guard-v1';
/** How long to wait for the pop that `history.back()` should cause. */
const POP_TIMEOUT_MS = 500;

/**
 * Keeps a guard entry on top of the web view's history while the page has something to go back to, so that
 * the web view's Back becomes the page's Back.
 * @param {App} app
 */
export function createHistoryGuard(app) {
  /** @type {Previews | null} */
  let previews = null;
  /** @type {'push' | 'collapse' | null} What the latest navigation wants done to the history. */
  let pendingMode = null;
  /** @type {Entry} The entry we are on; after a pop, the one we came from. */
  let known = {};
  let installed = false;
  let handlingPop = false;
  let collapsing = false;
  let leaving = false;
  let userBackPending = false;
  let popTimer = 0;

  /** @returns {Entry} */
  const entry = () => history.state ?? {};
  const backIndex = (of = entry()) => of.lumaquillBackIndex ?? 0;
  const rearmSoon = () => queueMicrotask(armBrowserBackGuard);

  /**
   * @param {'pushState' | 'replaceState'} how
   * @param {RouteSnapshot} [snapshot] without one, the entry becomes the root
   */
  function write(how, snapshot) {
    const next = {
      ...entry(),
      lumaquillNavigation: snapshot ? GUARD : ROOT,
      lumaquillRouteSnapshot: snapshot,
      lumaquillBackIndex: backIndex() + (how === 'pushState' ? 1 : 0),
    };
    // The engine drops history calls that come in a flood, and every repaint asks for one.
    if (JSON.stringify(next) !== JSON.stringify(entry())) history[how](next, '');
    known = next;
  }

  /** @param {() => void} otherwise runs when no pop follows */
  function stepBack(otherwise) {
    clearTimeout(popTimer);
    popTimer = setTimeout(otherwise, POP_TIMEOUT_MS);
    history.back();
  }

  function collapse() {
    collapsing = true;
    pendingMode = null;
    stepBack(() => {
      // No pop: the engine keeps only its newest entries, and may have dropped everything below this one.
      // Left a guard, it would be collapsed again on every re-arm, and every Back would wait for ever.
      if (entry().lumaquillNavigation === GUARD) write('replaceState');
      finishCollapse();
    });
  }

  function finishCollapse() {
    clearTimeout(popTimer);
    const goBack = userBackPending;
    collapsing = userBackPending = false;
    rearmSoon();
    if (goBack) queueMicrotask(() => app.goBack('ui'));
  }

  function armBrowserBackGuard() {
    if (!installed || handlingPop || collapsing) return;
    try {
      arm();
    } catch (error) {
      console.warn('Browser back integration unavailable', error);
    }
  }

  function arm() {
    const { lumaquillNavigation: kind, lumaquillRouteSnapshot: stored } = entry();
    const mode = pendingMode;
    pendingMode = null;
    if (app.state.route === 'home' && !isOverlayOpen()) {
      if (kind === GUARD) collapse();
      return;
    }

    const snapshot = routeSnapshot(app, previews);
    if (kind !== GUARD || !stored) {
      write('replaceState');
      write('pushState', snapshot);
      return;
    }
    const change = historyChange(stored, snapshot, mode);
    if (change === 'collapse') collapse();
    else write(change, snapshot);
  }

  function onPop() {
    const departed = known;
    known = entry();
    if (collapsing) return finishCollapse();
    if (leaving) return;
    handlingPop = true;
    try {
      followPop(departed, known);
    } catch (error) {
      console.warn('Browser forward integration unavailable', error);
    } finally {
      handlingPop = false;
      rearmSoon();
    }
  }

  /**
   * @param {Entry} departed
   * @param {Entry} arrived
   */
  function followPop(departed, arrived) {
    const onGuard = arrived.lumaquillNavigation === GUARD;
    if (backIndex(arrived) < backIndex(departed) && app.goBack('browser')) {
      if (onGuard) write('replaceState', routeSnapshot(app, previews));
      return;
    }
    const overlayLeft =
      departed.lumaquillRouteSnapshot?.overlayOpen && !arrived.lumaquillRouteSnapshot?.overlayOpen;
    if (overlayLeft && app.layers.dismissTopLayer('browser')) return;

    if (onGuard) {
      if (!restoreSnapshot(app, arrived.lumaquillRouteSnapshot, previews)) write('replaceState');
    } else if (!app.goBack('browser')) {
      leaving = true;
      stepBack(stopLeaving);
    }
  }

  function stopLeaving() {
    leaving = false;
    armBrowserBackGuard();
  }

  // A Back during a collapse would race the pop that is on its way, so it runs after it.
  app.navigation.back.add('history-collapse', (source) => {
    userBackPending ||= collapsing && source !== 'browser';
    return userBackPending;
  });

  return {
    armBrowserBackGuard,
    install() {
      if (installed) return;
      installed = true;
      known = entry();
      history.scrollRestoration = 'manual';
      window.addEventListener('popstate', onPop);
      window.addEventListener('pageshow', stopLeaving);
      armBrowserBackGuard();
    },
    /** @param {'push' | 'collapse'} mode */
    expect(mode) {
      if (!handlingPop) pendingMode = mode;
    },
    /** @param {Previews} provider */
    setPreviews(provider) {
      previews = provider;
    },
  };
}

/**
 * What to do to a guard entry that describes `before`, now that the page shows `now`.
 * @param {RouteSnapshot} before
 * @param {RouteSnapshot} now
 * @param {'push' | 'collapse' | null} mode
 */
function historyChange(before, now, mode) {
  const moved = before.route !== now.route || before.previewDepth !== now.previewDepth;
  const previewOpened = now.previewDepth > before.previewDepth;
  const lookupReplaced = now.lookupPreview && before.lookupOverlay;
  const lookupContinues = before.lookupPreview && now.lookupPreview && now.lookupOverlay;
  const overlayClosed = before.overlayOpen && !now.overlayOpen;
  const overlayOpened = !before.overlayOpen && now.overlayOpen;

  if ((mode === 'collapse' && moved) || (overlayClosed && !previewOpened && !lookupReplaced))
    return 'collapse';
  return (moved && !lookupReplaced) || (overlayOpened && !lookupContinues) ? 'pushState' : 'replaceState';
}
