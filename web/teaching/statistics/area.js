import { currentStudyDay } from '../../lib/dates.js';
import { delegate } from '../../lib/delegate.js';
import { paint } from '../../lib/html.js';
import { createLearnedCounter } from './learned-count.js';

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
  const learned = createLearnedCounter(() => ({ ownerId: app.getOwnerId(), progress: app.state.progress }));
  let recounting = false;

  function storedModel() {
    const frame = app.state.ui.statsFirstFrame;
    return frame?.key === frameKey() ? frame.model : null;
  }

  function liveModel() {
    const count = learned.current();
    if (count.kept) recountInAPause();
    const model = data.statsModel({
      ...selection(),
      rows: app.learningStats.ownDailyRows(),
      learnedCount: count.value,
      registeredAt: app.getProfile()?.created_at,
    });
    const text = JSON.stringify(model);
    if (text.length < LONGEST_STORED_FRAME && text !== JSON.stringify(storedModel())) {
      app.state.ui.statsFirstFrame = { key: frameKey(), model };
      app.saveState();
    }
    return model;
  }

  /** The kept count is checked behind the page, so that a long history never holds up its opening. */
  async function recountInAPause() {
    if (recounting) return;
    recounting = true;
    try {
      const ownerId = app.getOwnerId();
      const changed = (await app.yieldBackgroundWork(ownerId)) && learned.recount();
      if (changed && app.state.route === 'stats') app.screens.refresh();
    } finally {
      recounting = false;
    }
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
