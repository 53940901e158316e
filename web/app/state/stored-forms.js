// The forms in which the state is stored. Progress and day history never travel in the two small ones: a
// mature account has thousands of records, and an answer must not serialise them.
import { deepClone } from '../../lib/values.js';

/**
 * What local storage holds once the learning store has the rest: enough for the first frame.
 * @param {AppState} state
 */
export function cacheForm({ progress, activity, ...state }) {
  const { learningEvents, progress: pendingProgress, daily, ...pendingSync } = state.pendingSync;
  const { session } = state.study;
  const sessionCheckpoint = session && {
    sessionId: session.sessionId,
    cursor: session.cursor,
    completedItems: session.completedItems,
    pendingAdvance: session.pendingAdvance,
  };
  return {
    ...state,
    pendingSync,
    bookReview: null,
    study: { ...state.study, session: null, undo: null, sessionCheckpoint },
    runtimeInLearningStore: true,
  };
}

/**
 * What the learning store keeps beside the records. It is a copy, since it may wait in the write queue,
 * except for the session's content pool and queue items: the pool is large and only read while answering, and
 * a queue item is never changed once made (an answer adds new ones), so copying the list is enough.
 * @param {AppState} state
 * @returns {import('../learning/store.js').Runtime}
 */
export function runtimeSnapshot({ progress, activity, ...state }) {
  const { learningEvents, ...pendingSync } = state.pendingSync;
  const { session } = state.study;
  const snapshot = deepClone({
    ...state,
    pendingSync,
    study: {
      ...state.study,
      undo: null,
      session: session && { ...session, contentPool: undefined, queue: undefined },
    },
  });
  const study = snapshot.study;
  const copied = study.session &&
    session && { ...study.session, contentPool: session.contentPool, queue: [...session.queue] };
  return { ...snapshot, study: { ...study, session: copied } };
}
