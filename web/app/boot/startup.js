import { deferred } from '../../lib/async.js';
import { closest } from '../../lib/dom.js';
import { ruleOf } from '../routes/table.js';

const CLICKABLE = [
  'button',
  '[role="button"]',
  '[data-route]',
  '[data-action]',
  '[data-home-study]',
  '[data-start-study]',
  '[data-select-book]',
  '[data-select-phrase-book]',
  '[data-book-content]',
  '[data-wordbook-section]',
  '[data-favorite-library-tab]',
].join();
const NEVER_WAITS = '[data-action="logout"], [data-desktop-window-action]';
/** These paint without the learner's local records. */
const BROWSING_ROUTES = ['home', 'me', 'books', 'stats'];
const FAVORITE_ROUTES = ['favorites', 'favorite-wordbook', 'my-notes'];

/**
 * The time between the cached first frame and the learner's local records. Browsing works at once; any other
 * click waits for the records, and only the latest such click goes on.
 * @param {App} app
 * @param {number} epoch when the shell's script started
 */
export function createStartup(app, epoch) {
  /** @type {Record<string, number>} */
  const marks = {};
  /** @type {ReturnType<typeof createActivation> | null} */
  let startupActivation = null;

  /**
   * @param {string} name
   * @param {{ publish?: boolean, at?: number }} [options] `publish` copies all marks into the state
   */
  function mark(name, { publish = false, at = performance.now() } = {}) {
    marks[name] = Math.round((at - epoch) * 10) / 10;
    performance.mark(name, { startTime: at });
    console.debug(`[Lumaquill startup] ${name}=${marks[name]}ms`);
    if (publish) app.state.ui.startupMetrics = { ...marks };
  }

  /**
   * True to go on now; otherwise a promise of whether to go on later.
   * @param {EventTarget | null} target
   * @returns {true | Promise<boolean>}
   */
  function waitForStartupClick(target) {
    const activation = startupActivation;
    const element = closest(target, CLICKABLE);
    if (!activation?.pending || !element || element.matches(NEVER_WAITS)) return true;

    const { route = '' } = element.dataset;
    const toFavorites = FAVORITE_ROUTES.includes(route);
    if (BROWSING_ROUTES.includes(route) || (toFavorites && activation.favoritesReady)) {
      activation.navigationChosen = true;
      return true;
    }

    const request = ++activation.request;
    markBusy(element, true);
    if (ruleOf(route).main) app.chrome.renderNav(route);
    return (toFavorites ? activation.favoriteReady : activation.ready).then((ready) => {
      markBusy(element, false);
      const proceed = ready && request === activation.request && activation.isCurrent();
      activation.navigationChosen ||= proceed && toFavorites;
      return proceed;
    });
  }

  app.dispatch.click.add('startup-gate', (event) => {
    const verdict = waitForStartupClick(event.target);
    return verdict !== true && verdict.then((proceed) => proceed && app.dispatch.click.offer(event));
  });

  return {
    /** @type {(() => Promise<unknown>) | null} Set by the favourites area: restores its cache. */
    restoreFavorites: null,
    /** @type {(() => boolean) | null} Set by the home page: whether it can paint from last time's figures. */
    hasCachedFrame: null,

    mark,
    waitForStartupClick,
    isPending: () => Boolean(startupActivation?.pending),
    navigationChosen: () => Boolean(startupActivation?.navigationChosen),

    /** @param {Promise<unknown>} favoritesRestored */
    activate: (favoritesRestored) => (startupActivation = createActivation(app.fence(), favoritesRestored)),

    /** @param {unknown} error */
    cancel(error) {
      startupActivation?.complete(error);
      startupActivation = null;
    },
  };
}

/**
 * @param {() => boolean} isCurrent the owner and the session are those of the first frame
 * @param {Promise<unknown>} favoritesRestored
 */
function createActivation(isCurrent, favoritesRestored) {
  /** @type {ReturnType<typeof deferred<boolean>>} */
  const outcome = deferred();
  const activation = {
    isCurrent,
    pending: true,
    request: 0,
    navigationChosen: false,
    favoritesReady: false,
    ready: outcome.promise,
    favoriteReady: favoritesRestored.then(/** @returns {boolean} */ () => (activation.favoritesReady = true)),
    /** @param {unknown} [error] */
    complete(error) {
      activation.pending = false;
      outcome.resolve(!error);
    },
  };
  return activation;
}

/**
 * @param {HTMLElement} element
 * @param {boolean} busy
 */
function markBusy(element, busy) {
  element.classList.toggle('startup-action-pending', busy);
  if (busy) element.setAttribute('aria-busy', 'true');
  else element.removeAttribute('aria-busy');
}
