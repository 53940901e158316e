import { delegate } from '../lib/delegate.js';
import { wordKeyOf } from '../lib/items.js';
import { isTaskRunning } from '../lib/learning-tasks.js';
import { weakWordsPage } from '../study/lists/weak-words.js';
import { progressFromRemote } from '../sync/download/remote-progress.js';
import { installTeacherContent } from './content/area.js';
import { installDiagnosis } from './diagnosis/area.js';
import { installStatistics } from './statistics/area.js';

/** @import { Book } from '../study/library/books.js' */
/** @import { BookWord } from './student/metrics.js' */

/** @param {App} app */
export function installTeaching(app) {
  const shell = teachingShell(app);
  installStatistics(app);
  installDiagnosis(app, shell);
  installPeople(app, shell);
  installStudentPages(app, shell);
  installReports(app, shell);
  app.teacherContent = installTeacherContent(app, shell);

  const readers = [app.diagnosis, app.people, app.studentDetail, app.reports, app.teacherContent];
  const forgetFailures = () => readers.forEach((reader) => reader.forgetFailures());
  app.on.navigating.add(forgetFailures);
  app.on.accountReset.add(() => readers.forEach((reader) => reader.reset()));
  app.dispatch.click.add(
    'people',
    delegate({
      '[data-action="retry-read"]'() {
        forgetFailures();
        app.render();
      },
    }),
  );

  const { peopleChanged, studentChanged } = app.account.administration;
  peopleChanged.add(app.people.clear);
  peopleChanged.add(app.teacherContent.markStale);
  studentChanged.add(app.studentDetail.invalidate);
  studentChanged.add(app.reports.clear);
}

/**
 * @param {App} app
 * @returns {TeachingShell}
 */
function teachingShell(app) {
  const { root, cloud, getState, getProfile, processedStudyDay, render, navigateTo, toast } = app;
  return {
    ...{ root, cloud, getState, getProfile, processedStudyDay, render, navigateTo, toast },
    getActor: () => JSON.stringify([app.getOwnerId(), getProfile()?.role, app.getSessionIdentity()]),
    repaint: (...routes) => void (routes.includes(app.state.route) && render()),
  };
}

/** @param {App} app */
async function loadBooks(app) {
  await app.catalog.ensureBookCatalog('word');
  return app.catalog.books('word');
}

/**
 * @param {App} app
 * @param {TeachingShell} shell
 */
function installPeople(app, shell) {
  app.people = LumaquillPeopleController.create({
    shell,
    hasSession: app.hasSession,
    loadBooks: () => loadBooks(app),
    onTasksRead(tasks) {
      // The page may learn of a task first, and "继续完成" must then study by that task.
      const running = tasks.find((task) => isTaskRunning(task, app.processedStudyDay()));
      if ((running?.id ?? null) !== app.state.ui.activeTaskId)
        app.session.refreshCloudProfileIfNeeded({ forceRequest: true });
    },
    pendingCorrections: app.corrections.pendingCount,
    pendingDeletionsMarkup: app.account.administration.pendingMarkup,
  });
  app.screens.add('people', app.people.render);
  app.dispatch.click.add('people', app.people.handleClick);
  app.on.managementPreload.add(app.people.preload);
  app.on.navigating.add(({ from }) => from === 'word-corrections' && app.people.invalidate());
}

/**
 * @param {App} app
 * @param {TeachingShell} shell
 */
function installStudentPages(app, shell) {
  const engine = LumaquillLearningEngine;

  /** @type {Map<string, BookWord[]>} A class shares a few books, so each is fetched once. */
  const fetchedWords = new Map();

  /** @param {Book} book */
  async function loadWords(book) {
    const loaded = app.book.ownBook() ? [] : app.book.words();
    if (loaded[0]?.bookCode === book.code)
      return loaded.map((item) => ({ id: item.id, key: wordKeyOf(item) }));
    const edition = `${book.code} ${app.catalog.contentVersion('word')}`;
    const words =
      fetchedWords.get(edition) ??
      (await app.cloud.getWordbookEntries(book)).map((row) => ({ id: row.word_id, key: row.word_key }));
    fetchedWords.set(edition, words);
    return words;
  }

  app.studentData = LumaquillStudentLearningData.create({
    shell,
    scheduler: {
      engine,
      recordOf: (row) =>
        progressFromRemote(
          engine,
          { type: row.content_type ?? 'word', id: row.content_id ?? row.word_id },
          row,
          {},
          0,
        ),
    },
    loadBooks: () => loadBooks(app),
    loadWords,
    onSettled: (studentId) =>
      studentId === app.state.ui.studentId && shell.repaint('student-detail', 'weak-words', 'reports'),
  });
  const detail = LumaquillStudentDetailController.create({
    shell,
    data: app.studentData,
    statsView: LumaquillLearningStatsView,
    administratorControls: app.account.administration.controlsMarkup,
    weakItemsMarkup: (items) =>
      weakWordsPage({ rows: items.map(({ item, progress }) => ({ ...progress, ...item })) }),
    clearPeople: app.people.clear,
  });

  app.screens.add('student-detail', () => detail.render());
  app.screens.add('learning-records', detail.renderRecords);
  app.weakPage.paintForStudent = detail.renderWeakItems;
  app.dispatch.click.add('student-detail', detail.handleClick);
  app.dispatch.submit.add('student-tasks', detail.handleSubmit);
  app.studentDetail = detail;
}

/**
 * @param {App} app
 * @param {TeachingShell} shell
 */
function installReports(app, shell) {
  app.reports = LumaquillLearningReportController.create({
    shell,
    view: LumaquillLearningReportView,
    weakFrom: LumaquillLearningEngine.WEAKNESS_THRESHOLD,
    saveState: app.saveState,
    dailyRows(studentId) {
      if (studentId === app.getOwnerId()) return app.learningStats.ownDailyRows();
      const { data, error } = app.studentData.viewDashboard(studentId);
      return data?.daily ?? (error ? [] : null);
    },
    printReport: (report) =>
      LumaquillWebPrint.printReport({ ...report, themeKey: app.state.settings.themeKey }),
  });
  app.screens.add('reports', app.reports.render);
  app.dispatch.click.add('reports', app.reports.handleClick);
  app.dispatch.change.add('reports', app.reports.handleChange);
  app.dispatch.submit.add('reports', app.reports.handleSubmit);
  app.sync.historyReset.add(() => app.reports.clear());
}
