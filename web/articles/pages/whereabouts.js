// Moves between the library, a contents list and a chapter. The last two share one route.
import { articlePlaceKey } from '../../lib/article-place.js';
import { oneOf } from '../../lib/values.js';

/** @typedef {Pick<UiState, 'articleId' | 'articleChapterId' | 'readerBookId' | 'readerChapterId'>} Place */

const LIBRARY = 'article-library';
const DETAIL = 'article-detail';
const OWN_ROUTES = [LIBRARY, DETAIL];
const NOWHERE = { articleId: null, articleChapterId: null, readerBookId: null, readerChapterId: null };
export const FAVORITES_TAB = 'articles';

/** @param {Pick<App, 'getState' | 'navigateTo' | 'isGuestMode' | 'showGuestLoginPrompt'>} options */
export function createWhereabouts({ getState, navigateTo, isGuestMode, showGuestLoginPrompt }) {
  /** @type {Map<string, number>} How far each place was scrolled when it was left. */
  const scrolled = new Map();
  /** @type {string | null} */
  let painted = null;

  /**
   * Back never leads through an earlier library or article page.
   * @param {string} route
   */
  function enter(route) {
    const { route: from, ui } = getState();
    ui.routeStack = ui.routeStack.filter((entry) => !OWN_ROUTES.includes(entry));
    ui.routeContexts = ui.routeContexts.filter((entry) => !OWN_ROUTES.includes(entry.route));
    navigateTo(route, { recordParent: !OWN_ROUTES.includes(from) });
  }

  function openLibrary() {
    const { route, ui } = getState();
    if (!OWN_ROUTES.includes(route)) ui.articleLibraryOrigin = oneOf(route, ['favorites', 'me'], 'home');
    enter(LIBRARY);
  }

  /** @param {Partial<Place>} place */
  function open(place) {
    if (isGuestMode()) return showGuestLoginPrompt();
    const { ui } = getState();
    Object.assign(ui, NOWHERE, place);
    ui.articleFilter = ui.readerBookId ? 'classics' : 'all';
    return enter(DETAIL);
  }

  /** @param {string | null} chapterId null for the contents */
  function openChapter(chapterId) {
    const { articleId, readerBookId } = getState().ui;
    const place = readerBookId
      ? { readerBookId, readerChapterId: chapterId }
      : { articleId, articleChapterId: chapterId };
    if (chapterId) scrolled.delete(articlePlaceKey(place));
    open(place);
  }

  /**
   * False leaves the step to the shell.
   * @param {boolean} inChapter
   */
  function back(inChapter) {
    const { ui } = getState();
    if (inChapter) openChapter(null);
    else if (ui.routeStack.at(-1) === 'favorites' && ui.favoriteLibraryTab === FAVORITES_TAB) return false;
    else enter(LIBRARY);
    return true;
  }

  function rememberScroll() {
    if (painted) scrolled.set(painted, scrollY);
  }

  /**
   * Back from a word's details, say, the learner finds the line where they left off.
   * @param {boolean} textIsShown
   */
  function restoreScroll(textIsShown) {
    const before = painted;
    painted = textIsShown ? articlePlaceKey(getState().ui) : null;
    const top = painted && painted !== before && scrolled.get(painted);
    if (top) scrollTo(0, top);
  }

  function reset() {
    scrolled.clear();
    painted = null;
  }

  return { openLibrary, open, openChapter, back, rememberScroll, restoreScroll, reset };
}
