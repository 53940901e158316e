// The way back: the routes below the current one, kept in `state.ui`.
import { normalizedProfileRole } from '../../lib/roles.js';
import { isKnownRoute, MAX_ROUTE_STACK, ruleOf } from './table.js';

const STUDENT_PAGES = ['weak-words', 'learning-records', 'reports'];

/** @param {AppState} state */
export function forgetTrail({ ui }) {
  Object.assign(ui, { routeStack: [], routeContexts: [], routeParents: {} });
}

/**
 * Goes to the home page with nothing behind it.
 * @param {AppState} state
 */
export function startAtHome(state) {
  state.route = 'home';
  state.ui.studentId = null;
  forgetTrail(state);
}

/**
 * Remembers the current route as the one that `target` is entered from.
 * @param {AppState} state
 * @param {string} target
 */
export function extendTrail({ route, ui }, target) {
  const { studentId, personalWordbookId, commonAppendixId } = ui;
  const context = { route, studentId, personalWordbookId, commonAppendixId };
  ui.routeStack = [...ui.routeStack, route].filter(isKnownRoute).slice(-MAX_ROUTE_STACK);
  ui.routeContexts = [...ui.routeContexts, context]
    .filter((entry) => isKnownRoute(entry?.route))
    .slice(-MAX_ROUTE_STACK);
  ui.routeParents[target] = route;
}

/**
 * Forgets the last visit to `route` and every step after it.
 * @param {AppState} state
 * @param {string} route
 */
export function cutTrail({ ui }, route) {
  const at = ui.routeStack.lastIndexOf(route);
  if (at < 0) return;
  ui.routeStack = ui.routeStack.slice(0, at);
  ui.routeContexts = ui.routeContexts.slice(0, at);
}

/**
 * Takes the last step off the trail, restores whose pages were open there, and returns where Back leads.
 * @param {AppState} state
 * @param {string} [fallback] the area's own idea of the route's parent
 */
export function retraceTrail(state, fallback) {
  const { route, ui } = state;
  while (ui.routeStack.length) {
    const previous = ui.routeStack.pop();
    const { route: contextRoute, ...context } = ui.routeContexts.pop() ?? { route: null };
    if (!isKnownRoute(previous) || previous === route) continue;
    if (contextRoute === previous) Object.assign(ui, context);
    return previous;
  }

  const recorded = ui.routeParents[route];
  delete ui.routeParents[route];
  return studentParent(state) ?? recorded ?? fallback ?? ruleOf(route).parent ?? 'home';
}

/** @param {AppState} state */
function studentParent({ route, ui, cloudProfile }) {
  if (route === 'student-detail') return 'people';
  const viewsStudent = ui.studentId && normalizedProfileRole(cloudProfile) !== 'student';
  return viewsStudent && STUDENT_PAGES.includes(route) ? 'student-detail' : undefined;
}
