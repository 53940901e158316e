import { createRequestCounter, delay } from '../../lib/async.js';
import { chunks } from '../../lib/values.js';

const ENTRIES_PER_PAGE = 200;

/**
 * Keeps the counters of `state.homeSnapshot` current.
 * @param {App} app
 */
export function createHomeSnapshot(app) {
  const requests = createRequestCounter();

  /** @param {{ learned: number, mastered: number }[]} summaries */
  function store(summaries) {
    const { newCount, reviewedCount } = app.plan.todayCounts();
    app.state.homeSnapshot = {
      userId: app.getOwnerId() || null,
      currentBookId: app.book.ownBook()?.wordbookId ?? app.book.currentBook()?.id ?? null,
      todayNewCount: newCount,
      todayReviewedCount: reviewedCount,
      pendingReviewCount: app.progress.globalDueCount(),
      learnedCount: summaries.reduce((sum, { learned }) => sum + learned, 0),
      masteredCount: summaries.reduce((sum, { mastered }) => sum + mastered, 0),
      weakCount: app.progress.allWeakProgressEntries().length,
      updatedAt: Date.now(),
    };
    app.startup.mark('home_snapshot_ready');
  }

  /** @param {() => boolean} isLatest */
  async function storeInBackground(isLatest) {
    const [ownerId, day] = [app.getOwnerId(), app.processedStudyDay()];
    const mayGoOn = async () =>
      (await app.yieldBackgroundWork(ownerId)) && isLatest() && app.processedStudyDay() === day;
    await delay(0);
    if (!(await mayGoOn())) return;

    const summaries = [];
    for (const page of chunks(app.progress.entries(), ENTRIES_PER_PAGE)) {
      summaries.push(app.progress.progressSummary(page));
      if (!(await mayGoOn())) return;
    }
    store(summaries);
  }

  /** @param {boolean} [background] */
  return function updateHomeSnapshot(background = false) {
    const isLatest = requests.begin();
    if (background) storeInBackground(isLatest);
    else store([app.progress.progressSummary()]);
  };
}
