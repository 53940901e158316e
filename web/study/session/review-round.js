// A review round's count: "12 / 56" stays "of 56" through retries and newly due items.
import { studyItemCacheKey } from '../../lib/items.js';
import { unique } from '../../lib/values.js';

/** @typedef {{ reviewTarget: number, reviewCompletedCount: number }} LiveTask The day's reviews, from the records. */

/** Earlier releases cut a review queue at this length, so a smaller one was the whole round. */
const OLD_QUEUE_LIMIT = 200;

/**
 * The round of a new session. One that replaces an unfinished session of the same day carries that on.
 * @param {StudySession} session
 * @param {StudySession | null} replaced
 * @param {LiveTask} live
 * @returns {Partial<StudySession>}
 */
export function beginReviewRound(session, replaced, live) {
  const continues =
    replaced?.mode === 'review' &&
    replaced.studyContextKey === session.studyContextKey &&
    replaced.reviewHistoryDays === session.reviewHistoryDays &&
    replaced.reviewTaskCompletedCount === live.reviewCompletedCount &&
    live.reviewCompletedCount < (replaced.reviewTaskTarget ?? 0);
  return {
    reviewTaskTarget: continues ? replaced.reviewTaskTarget : live.reviewTarget || session.queue.length,
    reviewTaskCompletedCount: live.reviewCompletedCount,
    reviewTaskCompletedIds: continues ? replaced.reviewTaskCompletedIds : [],
  };
}

/**
 * Gives a session that an earlier release stored its round.
 * @param {StudySession} session
 * @param {LiveTask} live
 */
export function adoptReviewRound(session, live) {
  const size = unique(session.queue.map(studyItemCacheKey)).length;
  session.reviewTaskTarget = (size < OLD_QUEUE_LIMIT ? Math.min : Math.max)(live.reviewTarget, size);
  session.reviewTaskCompletedCount = live.reviewCompletedCount;
  session.reviewTaskCompletedIds = [];
}

/** @param {StudySession} session */
export function reviewTaskSnapshotForSession(session) {
  const total = session.reviewTaskTarget ?? session.taskItemIds.length;
  return {
    total,
    completed: Math.min(total, session.reviewTaskCompletedCount ?? 0),
    completedIds: session.reviewTaskCompletedIds ?? [],
  };
}

/**
 * An item counts once, when it leaves the due list: after a lapse that is its final confirmation.
 * @param {StudySession} session
 * @param {QueueItem} queueItem
 * @param {boolean} stillDue
 */
export function recordReviewTaskAnswer(session, queueItem, stillDue) {
  const identity = studyItemCacheKey(queueItem);
  const { completedIds } = reviewTaskSnapshotForSession(session);
  if (session.mode !== 'review' || stillDue || completedIds.includes(identity)) return;
  session.reviewTaskCompletedIds = [...completedIds, identity];
  session.reviewTaskCompletedCount = (session.reviewTaskCompletedCount ?? 0) + 1;
}
