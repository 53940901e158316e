import { html, paint } from '../../lib/html.js';
import { watchInteraction } from '../input/interaction.js';
import { isKnownRoute, isOpenToGuests, roleCanOpenRoute } from './table.js';
import { startAtHome } from './trail.js';

/** @typedef {import('./table.js').Route | 'auth-gate'} Screen */

/**
 * @typedef {object} Painter
 * @property {() => unknown} paint fills `app.root`; it may go on asynchronously, and nobody waits for it
 * @property {string} [contentClass] set on the content root while the screen shows
 * @property {() => boolean} [refresh] after a background refresh, updates the painted screen in place and
 *   returns true, where a repaint would disturb the learner
 */

const LAUNCH_SCREEN = html`
  <section class="launch-screen">
    <div class="brand-mark" aria-hidden="true">澜</div>
    <h1>澜羽</h1>
    <div class="spinner" role="status" aria-label="正在登录"></div>
  </section>
`;

/** @param {App} app */
export function createScreens(app) {
  /** @type {Map<string, Painter>} */
  const painters = new Map();
  const baseClass = app.root.className;
  /** @type {Painter | undefined} */
  let showing;
  let refreshWaits = false;
  const interaction = watchInteraction(app.root, () => refreshWaits && refresh());

  /**
   * Says who paints a screen.
   * @param {Screen} screen
   * @param {Painter['paint']} paintScreen
   * @param {Omit<Painter, 'paint'>} [options]
   */
  function add(screen, paintScreen, options) {
    if (painters.has(screen)) throw new Error(`"${screen}" has a painter already`);
    painters.set(screen, { paint: paintScreen, ...options });
  }

  /** Repaints the current route. */
  function render() {
    refreshWaits = false;
    const loading = app.session.authLoading;
    const admitted = !loading && (Boolean(app.state.cloudProfile) || app.isGuestMode());
    if (admitted) settleRoute();
    app.on.beforeRender.emit();

    const route = admitted ? app.state.route : null;
    app.chrome.renderNav(route);
    if (route) {
      app.positions.keepWhile(() => show(painters.get(route) ?? painters.get('home')));
    } else {
      show(loading ? { paint: () => paint(app.root, LAUNCH_SCREEN) } : painters.get('auth-gate'));
      window.scrollTo(0, 0);
    }
    app.chrome.syncDesktopToolbar();
    app.on.afterRender.emit(route);
  }

  /** Shows newer data without getting in the learner's way: in place, or once their hands are off the screen. */
  function refresh() {
    refreshWaits = false;
    const stillShown = app.state.cloudProfile && showing === painters.get(app.state.route);
    if (stillShown && showing?.refresh?.()) {
      app.chrome.renderNav(app.state.route);
      app.chrome.syncDesktopToolbar();
    } else if (stillShown && interaction.isUnderWay()) {
      refreshWaits = true;
    } else {
      render();
    }
  }

  /** @param {Painter | undefined} painter */
  function show(painter) {
    showing = painter;
    app.root.className = [baseClass, painter?.contentClass].filter(Boolean).join(' ');
    painter?.paint();
  }

  /** Follows renamed routes, and leaves one that this visitor may not see. */
  function settleRoute() {
    const { state } = app;
    if (state.route === 'vocabulary-program') state.route = 'word-coaching';
    if (state.route === 'weekly-report') {
      state.route = 'reports';
      state.ui.reportType = 'weekly';
    }
    const allowed = app.isGuestMode()
      ? isOpenToGuests(state.route, state)
      : roleCanOpenRoute(state.route, state.cloudProfile);
    if (isKnownRoute(state.route) && allowed) return;
    startAtHome(state);
    app.saveState();
  }

  return { add, render, refresh, has: (/** @type {string} */ screen) => painters.has(screen) };
}
