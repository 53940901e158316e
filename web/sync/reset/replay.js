// Gives answers again on a history that was rebuilt from the server's.
import { currentStudyDay, toMilliseconds } from '../../lib/dates.js';
import { progressClock } from '../../lib/progress-keys.js';
import { deepClone } from '../../lib/values.js';
import { dailyDelta } from '../../study/engine/answer-records.js';
import { countAnswer } from '../../study/session/day-counters.js';
import { itemOfEvent } from '../pending.js';
import { revisionOf } from './unsent.js';

/** @import { Row } from '../../backend/client/index.js' */
/** @import { Survivors, Unsent } from './unsent.js' */

const REVIEW_MODES = ['review', 'weak'];

/**
 * @param {SyncContext} context
 * @param {Unsent} unsent
 * @param {Survivors} survivors
 * @param {Row[]} dayRows
 */
export function replayAnswers(context, unsent, survivors, dayRows) {
  const { app } = context;
  const dayClocks = new Map(
    dayRows.map((row) => [row.study_date, toMilliseconds(row.client_state_updated_at ?? row.updated_at)]),
  );
  for (const { event, stored } of survivors.events) {
    const { key } = itemOfEvent(event);
    const at = toMilliseconds(event.created_at);
    const prior = app.state.progress[key];
    if (!stored) requeue(context, event, unsent.progress[key], survivors.bookOfRevision);

    // A later day row proves nothing about an answer that never left: another device may have written it.
    const rowIsOlder = (dayClocks.get(currentStudyDay(at)) ?? 0) < at;
    const passedOver = !unsent.acknowledgedMeansCounted && rowIsOlder;
    if (unsent.uncounted.has(event.event_id) || passedOver) countAgain(app, event, prior);
  }
}

/**
 * @param {SyncContext} context
 * @param {LearningEvent} event
 * @param {ProgressRecord | undefined} beforeReset
 * @param {Survivors['bookOfRevision']} bookOfRevision
 */
function requeue({ app: { state }, engine }, event, beforeReset, bookOfRevision) {
  const { type, key } = itemOfEvent(event);
  const at = toMilliseconds(event.created_at);
  const prior = state.progress[key];
  if (progressClock(prior) < at) {
    const names = { wordKey: beforeReset?.wordKey, phraseKey: beforeReset?.phraseKey };
    const source = sourceOf(event, beforeReset, bookOfRevision);
    state.progress[key] = {
      ...answeredAgain(engine, event, prior),
      ...names,
      ...source,
      clientStateUpdatedAt: at,
    };
    state.pendingSync.progress[key] = at;
  }
  const carried = type === 'unmatched' && {
    _progress_key: key,
    _progress_snapshot: deepClone(state.progress[key]),
    _previous_progress: deepClone(prior ?? null),
  };
  state.pendingSync.learningEvents.push({ ...event, ...carried });
}

/**
 * @param {SyncContext['engine']} engine
 * @param {LearningEvent} event
 * @param {ProgressRecord | undefined} prior
 */
function answeredAgain(engine, event, prior) {
  const { type, id } = itemOfEvent(event);
  const { mode, direction, pass_number: passNumber } = event;
  const now = toMilliseconds(event.created_at);
  const relearnStep = (REVIEW_MODES.includes(mode) && prior?.relearningStep) || null;
  const items = [{ contentType: type, contentId: id }];
  const session = engine.createSession({ mode, now, items, sessionId: event.session_id });
  const item = { ...session.queue[0], mode, direction, passNumber, relearnStep };
  const firstAttemptCorrect = event.first_attempt_correct;
  return engine.applyAnswer({ session, item, progress: prior, firstAttemptCorrect, now }).progress;
}

/**
 * @param {LearningEvent} event
 * @param {ProgressRecord | undefined} beforeReset
 * @param {Survivors['bookOfRevision']} bookOfRevision
 * @returns {Partial<ProgressRecord>}
 */
function sourceOf(event, beforeReset, bookOfRevision) {
  const revisionId = revisionOf(event);
  // The record may have been studied from a deleted book since, and must not go on naming that one.
  const sameSource = revisionId && beforeReset?.revisionId === revisionId ? beforeReset : null;
  return {
    entityType: itemOfEvent(event).type,
    ...(event.word_id && { bookId: event.book_id ?? null }),
    ...(event.phrase_id && { phraseBookId: event.phrase_book_id ?? null }),
    revisionId,
    userWordbookId: event.source_user_wordbook_id || bookOfRevision.get(revisionId) || null,
    userEntryId: event.user_entry_id ?? sameSource?.userEntryId ?? null,
    revisionItemId: sameSource?.revisionItemId ?? null,
  };
}

/**
 * @param {App} app
 * @param {LearningEvent} event
 * @param {ProgressRecord | undefined} prior
 */
function countAgain(app, event, prior) {
  const { type: contentType, id: contentId } = itemOfEvent(event);
  const at = toMilliseconds(event.created_at);
  const day = currentStudyDay(at);
  const wasStudied = Boolean(prior?.firstStudied) && prior?.firstStudied !== at;
  const item = { contentType, contentId, mode: event.mode };
  const delta = dailyDelta(item, { correct: event.first_attempt_correct, wasStudied });
  const reviewedAt = prior?.actualReviewedAt ?? 0;
  if (reviewedAt < at && currentStudyDay(reviewedAt) === day) delta.reviewedItemId = null;

  const daily = app.plan.dailyRecord(day);
  countAnswer(daily, contentId, delta);
  app.state.pendingSync.daily[day] = daily.updatedAt = Math.max(daily.updatedAt, at);
}
