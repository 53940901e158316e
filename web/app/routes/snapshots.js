// Where the learner is, as written into an entry of the web view's history.
import { deepClone } from '../../lib/values.js';
import { isOverlayOpen } from './layers.js';
import { isKnownRoute, isOpenToGuests, MAX_ROUTE_STACK, roleCanOpenRoute } from './table.js';

/**
 * @typedef {object} PreviewSnapshot
 * @property {StudyState | null} studyPreview the study state, while it shows a word without asking it
 * @property {boolean} lookupPreview the newest preview was opened from the lookup
 * @property {string[]} previewFrames the ids of the frames that the previews return to
 *
 * @typedef {object} Previews The study area's side of history.
 * @property {() => PreviewSnapshot} capture
 * @property {(snapshot: PreviewSnapshot) => boolean} canRestore
 * @property {(snapshot: PreviewSnapshot) => void} restore
 *
 * @typedef {ReturnType<typeof routeSnapshot>} RouteSnapshot
 */

const LOOKUP_OVERLAYS = '#globalLookup, #modal[data-modal-kind="example-word-lookup"]';

/**
 * @param {App} app
 * @param {Previews | null} previews
 */
export function routeSnapshot(app, previews) {
  const { route, ui, accessMode } = app.state;
  const preview = previews?.capture() ?? { studyPreview: null, lookupPreview: false, previewFrames: [] };
  return {
    route: isKnownRoute(route) ? route : 'home',
    ...knownTrail(ui),
    studentId: ui.studentId,
    commonAppendixId: ui.commonAppendixId,
    ownerId: app.getOwnerId(),
    accessMode,
    overlayOpen: isOverlayOpen(),
    lookupOverlay: Boolean(document.querySelector(LOOKUP_OVERLAYS)),
    ...preview,
    previewDepth: preview.previewFrames.length,
  };
}

/**
 * Goes forward to a snapshot. False when it is not for this visitor.
 * @param {App} app
 * @param {RouteSnapshot | undefined} snapshot
 * @param {Previews | null} previews
 * @returns {boolean}
 */
export function restoreSnapshot(app, snapshot, previews) {
  if (!snapshot || !mayRestore(app, snapshot)) return false;
  if (snapshot.studyPreview && !previews?.canRestore(snapshot)) return false;

  app.on.routeAbandoned.emit(app.state.route);
  const { ui } = app.state;
  Object.assign(ui, knownTrail(snapshot), { studentId: snapshot.studentId });
  if (snapshot.route === 'common-appendix-detail') ui.commonAppendixId = snapshot.commonAppendixId;
  if (snapshot.studyPreview) previews?.restore(snapshot);
  app.navigateTo(snapshot.route, { recordParent: false });
  return app.state.route === snapshot.route;
}

/**
 * @param {App} app
 * @param {RouteSnapshot} snapshot
 */
function mayRestore(app, { route, ownerId, accessMode }) {
  if (!isKnownRoute(route) || route === 'home') return false;
  if (ownerId !== app.getOwnerId() || accessMode !== app.state.accessMode) return false;
  return app.isGuestMode()
    ? isOpenToGuests(route, app.state)
    : roleCanOpenRoute(route, app.state.cloudProfile);
}

/** @param {Pick<UiState, 'routeStack' | 'routeParents' | 'routeContexts'>} trail */
function knownTrail({ routeStack, routeParents, routeContexts }) {
  return {
    routeStack: /** @type {string[]} */ (routeStack.filter(isKnownRoute).slice(-MAX_ROUTE_STACK)),
    routeParents: Object.fromEntries(Object.entries(routeParents).filter((pair) => pair.every(isKnownRoute))),
    routeContexts: deepClone(routeContexts),
  };
}
