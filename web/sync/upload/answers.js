import { mergeOutbox } from '../../app/learning/merge.js';
import { toMilliseconds } from '../../lib/dates.js';
import { progressClock } from '../../lib/progress-keys.js';
import { applyUnmatchedSubmissionRoute } from '../download/entries.js';
import { clearUnchanged, itemOfEvent, pendingAnswers } from '../pending.js';
import { syncDailyIncrement } from './days.js';
import { entryAnswer, learningEventRow, toCloudProgressRow } from './rows.js';

/** @import { Row } from '../../backend/client/index.js' */
/** @import { Run } from '../run.js' */

export const BATCH_SIZE = 100;

/**
 * The usual state after a burst of study, official words of one day and nothing else, goes in one request.
 * Whatever does not fit that is left for the ordinary steps.
 * @param {SyncContext} context
 * @param {Run} run
 */
export async function syncWordLearningBatch(context, run) {
  const { app } = context;
  const { progress, learningEvents, daily, events, marks, settingsDirty } = app.state.pendingSync;
  const [markers, answers, [day, ...otherDays]] = [
    Object.entries(progress),
    [...learningEvents],
    Object.keys(daily),
  ];
  const fits = [markers, answers].every(({ length }) => length > 0 && length <= BATCH_SIZE);
  if (!fits || !day || otherDays.length || events.length || Object.keys(marks).length || settingsDirty)
    return;

  const rows = markers.flatMap(([key]) => toCloudProgressRow(context, key) ?? []);
  const eventRows = answers.map(learningEventRow);
  if (rows.length < markers.length || ![...rows, ...eventRows].every(isPlainWord)) return;

  /** @param {DayBatch} batch */
  const submit = (batch) => app.cloud.applyLearningSyncBatch(rows, eventRows, batch, run.call);
  if (!(await run.after(syncDailyIncrement(context, run, day, submit)))) return;
  clearUnchanged(app.state.pendingSync.progress, markers);
  await retireAnswers(app, run, answers);
}

/** @param {Row} row */
function isPlainWord(row) {
  const hasSource = Object.entries(row).some(([column, value]) => column.startsWith('source_') && value);
  return Boolean(row.word_id) && !row.phrase_id && !row.user_entry_id && !hasSource;
}

/**
 * @param {SyncContext} context
 * @param {Run} run
 */
export async function uploadAnswers(context, run) {
  const { app, engine } = context;
  while (app.state.pendingSync.learningEvents.length) {
    const answers = engine.takeOutboxBatch(app.state.pendingSync.learningEvents, BATCH_SIZE);
    /** @param {ContentType} type */
    const about = (type) => answers.filter((event) => itemOfEvent(event).type === type);
    await run.after(app.cloud.upsertLearningEvents(about('word').map(learningEventRow), run.call));
    await run.after(app.cloud.upsertPhraseLearningEvents(about('phrase').map(learningEventRow), run.call));
    for (const event of about('unmatched')) {
      const answer = entryAnswer(engine, event, app.state.progress[itemOfEvent(event).key]);
      const response = await run.after(app.cloud.submitUserVocabularyAnswer(answer, run.call));
      applyUnmatchedSubmissionRoute(context, event, response);
    }
    await retireAnswers(app, run, answers);
  }
}

/**
 * Takes acknowledged answers out of the outbox, in memory and on the disk alike.
 * @param {App} app
 * @param {Run} run
 * @param {LearningEvent[]} answers
 */
async function retireAnswers(app, run, answers) {
  const { learning } = app;
  const ids = new Set(answers.map((event) => event.event_id));
  const { pendingSync } = app.state;
  pendingSync.learningEvents = pendingSync.learningEvents.filter((event) => !ids.has(event.event_id));
  clearEntryMarkers(app.state, answers);

  app.persistence.stamp();
  const runtime = learning.durableRuntime();
  const write = () => learning.store.markOutboxSynced(run.ownerId, [...ids], runtime, runtime.stateSavedAt);
  await run.after(
    learning.queueWebLearningWrite(write).catch((error) => {
      pendingSync.learningEvents = mergeOutbox(answers, pendingSync.learningEvents);
      throw error;
    }),
  );
  app.saveState();
}

/**
 * @param {AppState} state
 * @param {LearningEvent[]} answers
 */
function clearEntryMarkers(state, answers) {
  const stillWaiting = pendingAnswers(state);
  for (const event of answers) {
    const { type, key } = itemOfEvent(event);
    if (type !== 'unmatched' || stillWaiting.has(key)) continue;
    const sentAt = progressClock(event._progress_snapshot) || toMilliseconds(event.created_at);
    if (state.pendingSync.progress[key] <= sentAt) delete state.pendingSync.progress[key];
  }
}
