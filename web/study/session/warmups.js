import { createRequestCounter, delay, shared } from '../../lib/async.js';
import { warn } from '../../lib/errors.js';
import { studyItemCacheKey } from '../../lib/items.js';
import { isOverlayOpen } from '../../app/routes/layers.js';

const WARMUP_TIMEOUT_MS = 10_000;
const DETAILS_WARMED = 6;
const PREFETCH_DELAY_MS = 1200;
const SLICES_DELAY_MS = 1600;
const SLICE_GAP_MS = 120;
const SLICE_SIZE = 12;

/**
 * Fetches what a session will need before the learner asks for it.
 * @param {App} app
 */
export function createWarmups(app) {
  /** @type {Map<string, Promise<StudyItem[]>>} The caches keep what was fetched, so only running work is kept. */
  const running = new Map();
  const sliceRuns = createRequestCounter();
  /** @type {AbortController | null} */
  let prefetch = null;
  let warmedSlicesKey = '';

  /**
   * Resolves with the mode's items whose content could be had.
   * @param {string} mode
   * @param {import('../records/progress-store.js').ProgressEntry[]} [due] for a review or backlog, if known
   * @returns {Promise<StudyItem[]>}
   */
  function startStudyWarmup(mode, due) {
    const { reviewHistoryDays } = app.state.settings;
    const key = [
      mode,
      app.book.currentStudyContextKey(),
      reviewHistoryDays,
      app.study.progressRevision(),
    ].join();
    return shared(running, key, async () => {
      const items = await itemsFor(mode, due);
      app.confusionLibrary.load();
      app.questions.personal.warmPersonalizedDistractorContext(items);
      return items;
    });
  }

  /**
   * @param {string} mode
   * @param {import('../records/progress-store.js').ProgressEntry[]} [due]
   * @returns {Promise<StudyItem[]>}
   */
  async function itemsFor(mode, due) {
    if (mode === 'review' || mode === 'history')
      return app.studyItems.warmDueStudyItems({ history: mode === 'history', entries: due });
    if (mode === 'weak')
      await app.studyItems.hydrateProgressStudyItems(app.progress.allWeakProgressEntries());
    const items = app.plan.studyQueueForMode(mode);
    if (app.book.ownBook()) await app.studyItems.warmOptionCandidates(items);
    // The first question does not need them, so a slow server must not hold it up.
    app.wordDetails.warmWordStudyDetails(items.slice(0, DETAILS_WARMED));
    return items;
  }

  /** Warms the details of the words that the learner is likely to meet next. */
  async function scheduleNextStudyPrefetch() {
    prefetch?.abort();
    const own = (prefetch = new AbortController());
    await delay(PREFETCH_DELAY_MS);
    if (!own.signal.aborted && (await app.yieldBackgroundWork(app.getOwnerId())) && !own.signal.aborted)
      await app.wordDetails.warmWordStudyDetails(nextWords(), { signal: own.signal });
    if (prefetch === own) prefetch = null;
  }

  /** @returns {StudyItem[]} */
  function nextWords() {
    const due = app.progress
      .allDueProgressEntries()
      .flatMap(({ identity }) => app.book.itemByIdentity(identity) ?? []);
    const words = new Map(due.slice(0, DETAILS_WARMED).map((item) => [studyItemCacheKey(item), item]));
    for (const item of app.book.words()) {
      if (words.size >= DETAILS_WARMED) break;
      if (!app.progress.progressFor(item)?.firstStudied) words.set(studyItemCacheKey(item), item);
    }
    return [...words.values()];
  }

  /** Loads the first weak and the first due items while the learner looks at the home page. */
  async function scheduleStudyWarmups() {
    const [isLatest, sameAccount] = [sliceRuns.begin(), app.fence()];
    const isWanted = () =>
      isLatest() && sameAccount() && app.state.route === 'home' && !document.hidden && !isOverlayOpen();
    await delay(SLICES_DELAY_MS);
    if (!isWanted()) return;
    const key = [
      app.book.currentStudyContextKey(),
      app.catalog.contentVersion('word'),
      Object.keys(app.state.progress).length,
    ].join();
    if (key === warmedSlicesKey) return;

    await app.studyItems.hydrateProgressStudyItems(
      app.progress.allWeakProgressEntries().slice(0, SLICE_SIZE),
    );
    await delay(SLICE_GAP_MS);
    if (!isWanted()) return;
    await app.studyItems.warmDueStudyItems({ limit: SLICE_SIZE });
    if (sameAccount()) warmedSlicesKey = key;
  }

  function cancelPrefetch() {
    prefetch?.abort();
    prefetch = null;
  }

  app.on.afterRender.add((route) => {
    if ((route !== 'home' && route !== 'books') || !app.getOwnerId() || !app.library.isReady()) return;
    scheduleNextStudyPrefetch().catch(warn('Study prefetch failed'));
    if (route === 'home') scheduleStudyWarmups().catch(warn('Study warm-up failed'));
  });
  app.on.navigating.add(({ from, to }) => from !== to && cancelPrefetch());
  app.on.accountReset.add(() => {
    cancelPrefetch();
    running.clear();
    warmedSlicesKey = '';
  });
  app.preload.preparing.add(() => prefetch);

  return { startStudyWarmup, waitForStudyWarmup, cancelPrefetch };
}

/**
 * @template T
 * @param {Promise<T>} warmup
 * @returns {Promise<T>}
 */
function waitForStudyWarmup(warmup, timeoutMs = WARMUP_TIMEOUT_MS) {
  return new Promise((resolve, reject) => {
    const timer = setTimeout(() => reject(new Error('学习内容准备超时')), timeoutMs);
    warmup.then(resolve, reject).finally(() => clearTimeout(timer));
  });
}
