import { currentStudyDay } from '../../lib/dates.js';
import { delegate } from '../../lib/delegate.js';
import { paint } from '../../lib/html.js';

/** Raise it when the model's shape changes, so that an older frame is not painted. */
const LAYOUT = 1;
const LONGEST_STORED_FRAME = 200_000;

/** @param {App} app */
export function installStatistics(app) {
  const data = LumaquillLearningStatsData;
  app.learningStats = data.create({ getState: app.getState, dailyHistory: app.sync.dailyHistory });

  function selection() {
    const { statsRange, statsCalendarOffset } = app.state.ui;
    const monthOffset = Math.min(0, Math.trunc(statsCalendarOffset) || 0);
    return { today: currentStudyDay(), range: data.statsRangeOf(statsRange), monthOffset };
  }

  const frameKey = () => JSON.stringify([app.getOwnerId(), selection(), LAYOUT]);

  function storedModel() {
    const frame = app.state.ui.statsFirstFrame;
    return frame?.key === frameKey() ? frame.model : null;
  }

  function liveModel() {
    const model = data.statsModel({
      ...selection(),
      rows: app.learningStats.ownDailyRows(),
      learnedCount: learnedCount(app.state.progress),
      registeredAt: app.getProfile()?.created_at,
    });
    const text = JSON.stringify(model);
    if (text.length < LONGEST_STORED_FRAME && text !== JSON.stringify(storedModel())) {
      app.state.ui.statsFirstFrame = { key: frameKey(), model };
      app.saveState();
    }
    return model;
  }

  /** @param {Partial<UiState>} change */
  function select(change) {
    Object.assign(app.state.ui, change);
    app.saveState();
    app.render();
  }

  app.screens.add('stats', function renderStats() {
    const model = app.startup.isPending() ? storedModel() : liveModel();
    paint(app.root, LumaquillLearningStatsView.statsMarkup(model));
  });
  app.dispatch.click.add(
    'statistics',
    delegate({
      '[data-stats-range]': ({ dataset }) => select({ statsRange: dataset.statsRange }),
      '[data-stats-month]': ({ dataset }) =>
        select({ statsCalendarOffset: Math.min(0, selection().monthOffset + Number(dataset.statsMonth)) }),
    }),
  );
}

/**
 * How many items have been learnt: records with a first study, one for each word where they name one. A
 * long history has tens of thousands and the page waits for this, so it is one walk that makes nothing
 * for a record under its own word's key, which nearly all are.
 * @param {Record<string, ProgressRecord>} progress
 */
export function learnedCount(progress) {
  /** @param {ProgressRecord | undefined} record */
  const isLearned = (record) =>
    Boolean(record?.firstStudied && !record.mergedToWordId && !record.mergedToPhraseId);
  let count = 0;
  /** @type {Set<string>} words of records kept under another key */
  const strays = new Set();
  for (const key of Object.keys(progress)) {
    const record = progress[key];
    if (!isLearned(record)) continue;
    const id = record.wordId;
    if (!id || (key.length === id.length + 3 && key.startsWith('id:') && key.endsWith(id))) count += 1;
    else strays.add(id);
  }
  for (const id of strays) {
    const own = progress[`id:${id}`];
    if (!isLearned(own) || own.wordId !== id) count += 1;
  }
  return count;
}
