// Small readings of and changes to `state.study`.
import { studyItemCacheKey } from '../../lib/items.js';

/** @typedef {Pick<StudyState, 'session'>} WithSession */

/** @param {WithSession} study */
export function queueItemOf({ session }) {
  return session?.queue[session.cursor] ?? null;
}

/**
 * The questions that are still to be answered.
 * @param {StudySession} session
 */
export function unansweredTail({ queue, cursor, pendingAdvance }) {
  return queue.slice(cursor + Number(pendingAdvance));
}

/** @param {WithSession} study */
export function resetQuestion(study) {
  Object.assign(study, { phase: 'QUESTION', question: null, feedback: null, questionStartedAt: 0 });
}

/**
 * @param {StudyQuestion} question
 * @param {StudyOption} option
 */
export function isCorrectOption(question, { contentType, wordId }) {
  return wordId === question.correctOptionWordId && contentType === question.correctOptionContentType;
}

/** @param {StudyOption} option */
export function optionIdentity({ contentType, wordId }) {
  return `${contentType}:${wordId}`;
}

/**
 * @param {StudyQuestion | null | undefined} question
 * @param {string} id
 * @param {string} [contentType]
 */
export function findOption(question, id, contentType) {
  return question?.options.find(
    (option) => option.wordId === id && option.contentType === (contentType ?? option.contentType),
  );
}

/**
 * @param {StudyQuestion} question
 * @param {StudyOption} chosen
 * @param {string} eventId
 * @returns {StudyFeedback}
 */
export function feedbackOn(question, chosen, eventId) {
  const correct = isCorrectOption(question, chosen);
  return {
    eventId,
    correct,
    firstClickedOptionWordId: chosen.wordId,
    firstClickedOptionContentType: chosen.contentType,
    viewedOptionIds: correct ? [] : [optionIdentity(chosen)],
    detailWordId: chosen.wordId,
    detailContentType: chosen.contentType,
    lockedAt: Date.now(),
  };
}

/**
 * @param {StudyItem} item
 * @returns {StudyUndo}
 */
export function undoOf(item) {
  return { contentType: item.contentType, wordId: item.contentId, item, viewedAt: Date.now() };
}

/**
 * Takes items out of a session as if they had never been planned.
 * @param {WithSession} study
 * @param {(item: QueueItem) => boolean} unwanted
 * @param {{ dropAnswered?: boolean }} [options] by default the answered item on screen stays until the learner moves on
 */
export function removeFromSession(study, unwanted, { dropAnswered = false } = {}) {
  const { session } = study;
  const identities = new Set(session?.queue.filter(unwanted).map(studyItemCacheKey));
  if (!session || !identities.size) return;

  const current = queueItemOf(study);
  const spared = session.pendingAdvance && !dropAnswered ? current : null;
  /** @param {QueueItem} item */
  const goes = (item) => item !== spared && identities.has(studyItemCacheKey(item));
  /** @param {string} identity */
  const stays = (identity) => !identities.has(identity);

  for (const { itemId } of session.queue.filter(goes)) delete session.preGeneratedQuestions?.[itemId];
  session.cursor -= session.queue.slice(0, session.cursor).filter(goes).length;
  session.queue = session.queue.filter((item) => !goes(item));
  session.contentPool = session.contentPool?.filter(
    (item) => stays(studyItemCacheKey(item)) || studyItemCacheKey(item) === studyItemCacheKey(spared),
  );

  const planned = session.taskItemIds.length;
  session.taskItemIds = session.taskItemIds.filter(stays);
  session.completedTaskItemIds = session.completedTaskItemIds.filter(stays);
  if (session.reviewTaskTarget != null) {
    session.reviewTaskTarget = Math.max(0, session.reviewTaskTarget - (planned - session.taskItemIds.length));
    session.reviewTaskCompletedIds = session.reviewTaskCompletedIds?.filter(stays);
    session.reviewTaskCompletedCount = Math.min(
      session.reviewTaskTarget,
      session.reviewTaskCompletedCount ?? 0,
    );
  }

  if (current && goes(current)) {
    session.pendingAdvance = false;
    resetQuestion(study);
  }
}
