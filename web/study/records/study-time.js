import { Condition } from '../../app/hooks.js';
import { currentStudyDay, SECOND_MS } from '../../lib/dates.js';

const TICK_MS = 15 * SECOND_MS;
/** A computer that slept must not add its hours. */
const MAX_SECONDS_PER_TICK = 60;

/** These practise the current book's items, so their time also counts for an own word book. */
const BOOK_ROUTES = ['study', 'listening', 'audio-dictation'];
const OTHER_ROUTES =
  /^(confusion|ai-story|common-appendices|common-appendix-detail|(knowledge-class|grammar-learning)(-.+)?)$/;

/**
 * Adds the time spent on learning screens to the day's record.
 * @param {App} app
 */
export function createStudyTime(app) {
  /** While this holds the study screen is borrowed (favourites practice, coaching) and nothing counts. */
  const suspended = new Condition();
  /** @type {{ since: number, counter: 'studySeconds' | 'phraseStudySeconds', wordbookId: string | null } | null} */
  let running = null;
  let ticker = 0;

  function currentQueueItem() {
    const { session, previewOnly } = app.state.study;
    return previewOnly ? undefined : session?.queue[session.cursor];
  }

  /** @returns {boolean} */
  function counts() {
    const { route } = app.state;
    if (!app.getOwnerId() || document.hidden || suspended.holds()) return false;
    return route === 'study'
      ? Boolean(currentQueueItem())
      : BOOK_ROUTES.includes(route) || OTHER_ROUTES.test(route);
  }

  /** Books the whole seconds that have passed to what was being studied in them. */
  function recordStudyTime() {
    const now = Date.now();
    const elapsed = running ? Math.floor((now - running.since) / SECOND_MS) : 0;
    if (!running || elapsed < 1) return;
    running.since += elapsed * SECOND_MS;

    const { counter, wordbookId } = running;
    const seconds = Math.min(MAX_SECONDS_PER_TICK, elapsed);
    const day = currentStudyDay(now);
    const daily = app.plan.dailyRecord(day);
    daily[counter] += seconds;
    if (wordbookId) {
      const books = (daily.wordbookStudySeconds ??= {});
      (books[wordbookId] ??= { studySeconds: 0, phraseStudySeconds: 0 })[counter] += seconds;
    }
    daily.updatedAt = app.state.pendingSync.daily[day] = now;
    app.learning.persistNativeDailyActivity([day]);
    app.saveState();
    app.scheduleSync();
  }

  /** @param {boolean} [active] */
  function syncStudyTimer(active = counts()) {
    const { route, library } = app.state;
    const contentType = (route === 'study' && currentQueueItem()?.contentType) || library.contentType;
    const counter = contentType === 'phrase' ? 'phraseStudySeconds' : 'studySeconds';
    const wordbookId = BOOK_ROUTES.includes(route) ? (app.book.ownBook()?.wordbookId ?? null) : null;
    if (active && running?.counter === counter && running.wordbookId === wordbookId) return;

    recordStudyTime();
    clearInterval(ticker);
    running = active ? { since: running?.since ?? Date.now(), counter, wordbookId } : null;
    if (active) ticker = setInterval(recordStudyTime, TICK_MS);
  }

  app.on.afterRender.add(() => syncStudyTimer());
  app.on.visible.add(() => syncStudyTimer());
  app.on.hidden.add(() => syncStudyTimer());
  app.on.accountReset.add(() => {
    clearInterval(ticker);
    running = null;
  });
  window.addEventListener('beforeunload', recordStudyTime);

  return { suspended, recordStudyTime, syncStudyTimer };
}
