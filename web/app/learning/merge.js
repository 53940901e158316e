// How what the learning store holds is joined with the state in memory.
import { toMilliseconds } from '../../lib/dates.js';
import { progressClock } from '../../lib/progress-keys.js';
import { restoreState } from '../state/restore.js';

/** @import { Runtime } from './store.js' */

/** Where the learner is. A restored runtime never moves someone who is already looking at a page. */
const VIEW_FIELDS = /** @type {const} */ ([
  'routeStack',
  'routeContexts',
  'routeParents',
  'studentId',
  'bookCatalogContentType',
  'statsRange',
  'statsCalendarOffset',
  'favoriteLibraryTab',
  'personalWordbookId',
  'articleId',
  'articleChapterId',
  'readerBookId',
  'readerChapterId',
  'articleLibraryOrigin',
  'articleFilter',
]);

/**
 * Returns the state to go on with, which may be `state` itself.
 * @param {AppState} state
 * @param {{ ownerId: string, runtime: Runtime | null, runtimeUpdatedAt: number }} stored
 * @param {{ navigationChosen: boolean }} startup
 */
export function mergeRuntime(state, { ownerId, runtime, runtimeUpdatedAt }, { navigationChosen }) {
  if (!runtime) return state;
  // Signing out empties the state and saves it, so after that the later time says nothing.
  const isOwners = state.runtimeOwnerId === ownerId;
  if (isOwners && (runtimeUpdatedAt || runtime.stateSavedAt) <= state.stateSavedAt) {
    if (state.runtimeInLearningStore) completeCacheForm(state, restoreState(runtime));
    return state;
  }

  const restored = restoreState(runtime);
  Object.assign(restored, {
    accessMode: state.accessMode,
    route: state.route,
    cloudOwnerId: ownerId,
    cloudProfile:
      [state.cloudProfile, restored.cloudProfile].find((profile) => profile?.id === ownerId) ?? null,
    progress: state.progress,
    activity: state.activity,
  });
  restored.pendingSync.learningEvents = state.pendingSync.learningEvents;
  Object.assign(restored.ui, Object.fromEntries(VIEW_FIELDS.map((name) => [name, state.ui[name]])));
  if (navigationChosen) restored.library.wordbookSection = state.library.wordbookSection;
  return restored;
}

/**
 * Gives the local-storage copy back what was left out of it.
 * @param {AppState} state
 * @param {AppState} stored
 */
function completeCacheForm(state, stored) {
  const { sessionCheckpoint, ...cached } = state.study;
  const { session } = stored.study;
  state.study =
    session && sessionCheckpoint?.sessionId === session.sessionId
      ? { ...stored.study, ...cached, session: { ...session, ...sessionCheckpoint } }
      : stored.study;
  state.bookReview = stored.bookReview;
  state.pendingSync.progress = { ...stored.pendingSync.progress, ...state.pendingSync.progress };
  state.pendingSync.daily = { ...stored.pendingSync.daily, ...state.pendingSync.daily };
}

/**
 * Takes every stored record that is at least as new as the one in `target`.
 * @param {Pick<AppState, 'progress' | 'activity'>} target
 * @param {Pick<AppState, 'progress' | 'activity'>} stored
 */
export function mergeRecords(target, stored) {
  takeNewer(target.progress, stored.progress, progressClock);
  takeNewer(target.activity, stored.activity, (day) => Number(day?.updatedAt) || 0);
}

/**
 * One list, oldest first. Where both have an event, the stored copy holds.
 * @param {LearningEvent[]} pending
 * @param {LearningEvent[]} stored
 */
export function mergeOutbox(pending, stored) {
  const byId = new Map([...pending, ...stored].map((event) => [event.event_id, event]));
  return [...byId.values()].sort((a, b) => toMilliseconds(a.created_at) - toMilliseconds(b.created_at));
}

/**
 * @template T
 * @param {Record<string, T>} target
 * @param {Record<string, T>} source
 * @param {(record: T) => number} clockOf
 */
function takeNewer(target, source, clockOf) {
  for (const key in source) {
    const record = source[key];
    if (!target[key] || clockOf(record) >= clockOf(target[key])) target[key] = record;
  }
}
