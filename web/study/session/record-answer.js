// One answer as one transaction: in the state and on disk, or in neither.
import { progressStateKey } from '../../lib/items.js';
import { recordIdentity } from '../records/progress-store.js';
import { countAnswer, uncountAnswer } from './day-counters.js';
import { recordReviewTaskAnswer } from './review-round.js';

/**
 * @typedef {object} Answer
 * @property {StudySession} session
 * @property {QueueItem} queueItem
 * @property {StudyItem} item
 * @property {StudyQuestion} question
 * @property {StudyOption} option
 * @property {StudyFeedback} feedback
 * @property {number} now
 */

const PROVENANCE = /** @type {const} */ ([
  'userEntryId',
  'userWordbookId',
  'revisionId',
  'revisionItemId',
  'userWordbookOwnerId',
  'userWordbookAudience',
  'userWordbookTitle',
]);

/**
 * Resolves with the stored event. When it rejects, the state is as it was.
 * @param {App} app
 * @param {typeof LumaquillLearningEngine} engine
 * @param {Answer} answer
 */
export async function recordAnswer(app, engine, answer) {
  const { queueItem, item, feedback, now } = answer;
  const key = progressStateKey(item);
  const { session, progress, event, dailyDelta } = scheduled(app, engine, answer);
  const day = app.processedStudyDay();
  recordReviewTaskAnswer(session, queueItem, engine.isDue(progress, day));

  const daily = app.plan.dailyRecord(day);
  const dailyBefore = { ...daily };
  const { study, pendingSync, progress: records } = app.state;
  // This reads every record. Until the next download, the session's own answers keep the lists right.
  const revision = app.study.progressRevision();
  if (session.dayListsRevision !== revision) app.plan.reconcileDailyReviewFromProgress(day, daily);
  session.dayListsRevision = revision;
  countAnswer(daily, queueItem.contentId, dailyDelta);
  daily.updatedAt = now;
  const dailyAfter = { ...daily };
  const undoSteps = [
    assign(records, key, progress),
    assign(pendingSync.progress, key, now),
    assign(pendingSync.daily, day, now),
    assign(study, 'session', session),
    assign(study, 'feedback', feedback),
    assign(study, 'phase', 'FEEDBACK'),
  ];
  pendingSync.learningEvents.push(event);

  const isSameAccount = app.fence();
  try {
    await app.learning.persistLearningTransaction(event, key, progress, now);
    return event;
  } catch (error) {
    if (!isSameAccount()) throw error;
    for (const undo of undoSteps) undo();
    uncountAnswer(app.plan.dailyRecord(day), dailyBefore, dailyAfter);
    const pending = app.state.pendingSync;
    pending.learningEvents = pending.learningEvents.filter(({ event_id }) => event_id !== event.event_id);
    throw error;
  }
}

/**
 * Sets a field, and returns how to put it back unless someone else has changed it meanwhile.
 * @template {object} T
 * @template {keyof T} K
 * @param {T} target
 * @param {K} name
 * @param {T[K]} value
 */
function assign(target, name, value) {
  const [existed, before] = [name in target, target[name]];
  target[name] = value;
  return () => {
    if (target[name] !== value) return;
    if (existed) target[name] = before;
    else delete target[name];
  };
}

/**
 * The scheduler's result, with where the item came from.
 * @param {App} app
 * @param {typeof LumaquillLearningEngine} engine
 * @param {Answer} answer
 */
function scheduled(app, engine, { session, queueItem, item, question, option, feedback, now }) {
  const stored = app.progress.progressFor(item);
  const officialBookId = item.userWordbookId ? null : app.book.currentBook()?.id;
  const result = engine.applyAnswer({
    session,
    item: { ...queueItem, bookId: stored?.bookId ?? queueItem.bookId },
    reuseContentPool: true,
    progress: stored,
    firstAttemptCorrect: feedback.correct,
    firstClickedOptionEntityId: option.wordId,
    firstClickedOptionEntityType: option.contentType,
    presentedDistractorWordIds: question.distractorWordIds,
    responseTimeMs: now - (app.state.study.questionStartedAt || now),
    eventId: feedback.eventId,
    userId: app.getOwnerId(),
    bookId: item.bookId ?? (app.state.library.contentType === 'word' ? officialBookId : null),
    phraseBookId: item.phraseBookId ?? stored?.phraseBookId,
    revisionId: item.revisionId,
    now,
  });

  const { progress, event, previousProgress } = result;
  for (const name of PROVENANCE) progress[name] = item[name] ?? null;
  Object.assign(progress, recordIdentity(item), { clientStateUpdatedAt: now });
  if (item.contentType === 'unmatched') {
    delete progress.wordId;
    delete progress.phraseId;
    event._progress_key = progressStateKey(item);
    event._progress_snapshot = { ...progress };
    event._previous_progress = previousProgress;
  } else {
    event.source_user_wordbook_id = item.userWordbookId ?? null;
    event.source_revision_id = item.userWordbookId ? item.revisionId : null;
  }
  return result;
}
