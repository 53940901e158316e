import { Chain } from '../hooks.js';
import { isKnownRoute, isOpenToGuests, roleCanOpenRoute, ruleOf } from './table.js';
import { cutTrail, extendTrail, forgetTrail, retraceTrail } from './trail.js';

/** @typedef {'ui' | 'keyboard' | 'mouse' | 'browser' | 'system' | 'backdrop'} BackSource */

/** Who may consume Back, before it changes the route. */
const BACK_ORDER = /** @type {const} */ ([
  'classroom',
  'top-layer',
  'confusion',
  'assistant',
  'study-preview',
  'coaching',
  'article-library',
  'history-collapse',
  'study',
]);

/** @param {App} app */
export function createNavigation(app) {
  /** @type {Chain<(typeof BACK_ORDER)[number], [source: BackSource]>} */
  const back = new Chain(BACK_ORDER);
  /** @type {Map<string, () => string | null | undefined>} For a route whose parent depends on how it was opened. */
  const parents = new Map();

  /**
   * The only way to change the route with history.
   * @param {string} route
   * @param {{ recordParent?: boolean }} [options] false replaces the current step instead of adding one
   */
  function navigateTo(route, { recordParent = true } = {}) {
    const target = isKnownRoute(route) ? route : 'home';
    if (app.isGuestMode() && !isOpenToGuests(target, app.state)) {
      app.showGuestLoginPrompt();
      return;
    }

    const allowed = !app.state.cloudProfile || roleCanOpenRoute(target, app.state.cloudProfile);
    app.on.navigating.emit({ from: app.state.route, to: allowed ? target : 'home' });
    if (allowed) {
      if (recordParent && target !== 'study' && target !== app.state.route) extendTrail(app.state, target);
      enter(target);
    } else {
      enter('home');
      app.toast('当前账号不显示该教学管理入口');
    }
    app.history.expect(recordParent ? 'push' : 'collapse');
    app.saveState();
    app.render();
  }

  /**
   * Goes back to a page that the current one was opened from, so that Back then leads on from there.
   * @param {string} route
   */
  function returnTo(route) {
    cutTrail(app.state, route);
    navigateTo(route, { recordParent: false });
  }

  /** @param {string} route */
  function enter(route) {
    const { state } = app;
    state.route = route;
    if (ruleOf(route).main) forgetTrail(state);
    if (!ruleOf(route).student) state.ui.studentId = null;
  }

  /**
   * The only Back. False on the home page with nothing to close.
   * @param {BackSource} [source]
   * @returns {boolean}
   */
  function handleNavigationBack(source = 'ui') {
    if (back.offer(source)) return true;
    const { route } = app.state;
    if (route === 'home') return false;

    const fallback = parents.get(route)?.() ?? undefined;
    app.on.routeAbandoned.emit(route);
    navigateTo(ruleOf(route).main ? 'home' : retraceTrail(app.state, fallback), { recordParent: false });
    return true;
  }

  return { back, parents, navigateTo, returnTo, handleNavigationBack };
}
