import { warn } from '../lib/errors.js';
import { createBookPage } from './library/book-page.js';
import { createCatalog } from './library/catalog.js';
import { createCurrentBook } from './library/current-book.js';
import { createLibrary } from './library/library.js';
import { libraryUnavailable } from './library/notices.js';
import { createStudyItems } from './library/study-items.js';
import { createWordDetails } from './library/word-details.js';
import { createPlan } from './plan/plan.js';
import { createHomeSnapshot } from './records/home-snapshot.js';
import { createMarks } from './records/marks.js';
import { createProgressStore } from './records/progress-store.js';
import { createStudyTime } from './records/study-time.js';

/** @param {App} app */
export function installStudy(app) {
  installLibrary(app);
  installRecords(app);
  installHomeFigures(app);
}

/** @param {App} app */
function installLibrary(app) {
  app.catalog = createCatalog(app, { ttl: LumaquillContentCache.CATALOG_TTL });
  app.book = createCurrentBook(app);
  app.studyItems = createStudyItems(app);
  app.wordDetails = createWordDetails(app);
  app.library = createLibrary(app, { bookKey: LumaquillContentCache.bookKey });
  app.bookPage = createBookPage(app);

  app.screens.add('books', app.bookPage.render);
  app.dispatch.click.add('book-library', app.bookPage.handleClick);

  /** @param {boolean} [force] A failure is on the screen already, as the library's error card. */
  const load = (force) => app.library.loadLibrary(force).catch(warn('Wordbook data refresh failed'));
  app.on.started.add(() => app.catalog.fillIfEmpty(app.home.cachedFrame() ?? {}));
  app.on.localStateReady.add(() => (app.getOwnerId() && app.library.hydrateLibraryFromCache()) || load());
  app.on.guestEntered.add(load);
  app.session.refreshSteps.add('book-library', () => load(true));
  app.session.refreshFailed.add(() => load(true));
  app.preload.preparing.add(() => app.library.condition.status === 'loading');
}

/** @param {App} app */
function installRecords(app) {
  const { getState, processedStudyDay } = app;
  const engine = LumaquillLearningEngine;
  app.marks = createMarks(app, engine);
  app.progress = createProgressStore({
    engine,
    getState,
    processedStudyDay,
    isManualMastered: app.marks.isManualMastered,
  });
  app.plan = createPlan(app, engine, LumaquillDailySyncState);
  app.studyTime = createStudyTime(app);
  app.updateHomeSnapshot = createHomeSnapshot(app);

  const updateSnapshot = () => app.library.isReady() && app.updateHomeSnapshot(true);
  app.on.interactive.add(updateSnapshot);
  app.on.studyDayChanged.add(updateSnapshot);
  app.preferences.changed.add(
    (name) => name === 'dailyNew' && app.plan.setGlobalDailyTarget(app.state.settings.dailyNew),
  );
}

/** @param {App} app */
function installHomeFigures(app) {
  app.home.provider = {
    unavailableNotice: () => libraryUnavailable(app.library.condition),
    figures() {
      if (!app.library.isReady()) return null;
      const { recent: due, backlog } = app.progress.dueProgressEntries();
      const book = app.plan.bookMetrics(due);
      const { daily, pendingNewQueue, ...task } = app.plan.todayTaskMetrics(due, book);
      return {
        book,
        task: { ...task, pendingNewCount: pendingNewQueue },
        weakCount: app.progress.allWeakProgressEntries().length,
        backlogCount: backlog.length,
        taskTeacher: app.plan.activeTeacherTask()?.teacher ?? null,
        bookTitle: app.book.currentBookTitle(),
        badge: app.book.currentBookBadge(),
        books: app.catalog.books('word'),
        phraseBooks: app.catalog.books('phrase'),
      };
    },
  };
}
