import { delegate } from '../lib/delegate.js';
import { libraryUnavailable } from '../study/library/notices.js';
import { button } from '../ui/index.js';
import { assignedPapers } from './answers/assigned-papers.js';
import { POLICY_ROUTE, createExportPolicyPage } from './export-policy.js';
import { installPapersPage } from './papers/page.js';

/** @param {App} app */
export function installDictation(app) {
  const { openAssignedDictationPaper } = installAnswerPage(app);
  app.dictation = { ...installExportPage(app), openAssignedDictationPaper };
  installPapersPage(app);
  installExportPolicyPage(app);
  offerToFavorites(app);
  offerToTeachers(app);
  app.coaching.joins.print = app.dictation.openCoachingExport;
}

/** @param {App} app */
function installExportPolicyPage(app) {
  const policy = createExportPolicyPage(app);
  app.screens.add(POLICY_ROUTE, policy.render);
  app.dispatch.click.add('export-policy', policy.handleClick);
  app.dispatch.submit.add('export-policy', policy.handleSubmit);
  app.dispatch.change.add('export-policy', policy.handleChange);
  app.on.accountReset.add(policy.reset);
}

/** @param {App} app */
function installExportPage(app) {
  const exporter = LumaquillDictationExportController.create({
    ...app,
    backendUrl: LUMAQUILL_SUPABASE.url,
    libraryNotice: () => !app.library.isReady() && libraryUnavailable(app.library.condition),
    papersChanged: () => app.teacherContent.markStale(),
  });
  app.screens.add('export', exporter.render);
  app.dispatch.click.add('dictation', exporter.handleClick);
  app.dispatch.change.add('dictation', exporter.handleChange);
  app.dispatch.input.add('dictation', exporter.handleInput);
  app.on.afterRender.add((route) => route !== 'export' && exporter.leaveRoute());
  app.on.accountReset.add(exporter.reset);
  return exporter;
}

/** @param {App} app */
function installAnswerPage(app) {
  const answers = LumaquillDictationAnswerController.create({
    ...app,
    assignmentChanged() {
      app.people.clear();
      app.diagnosis.invalidate();
    },
    refreshProfile: () => app.session.refreshCloudProfile(),
  });
  app.screens.add('dictation-answer', answers.render);
  app.dispatch.click.add('dictation', answers.handleClick);
  app.navigation.parents.set('dictation-answer', () => (answers.hasPaper() ? 'people' : 'home'));
  app.on.routeAbandoned.add((route) => route === 'dictation-answer' && answers.reset());
  app.on.accountReset.add(answers.reset);
  app.people.slots.dictation = { read: () => app.cloud.getMyDictationAssignments(), student: assignedPapers };
  return answers;
}

/** @param {App} app */
function offerToFavorites(app) {
  const action = 'dictation-from-personal-wordbook';
  /** @param {HTMLButtonElement} row */
  async function open(row) {
    const prepared = await app.favorites.prepareDictation(row);
    if (prepared) app.dictation.openFavoritesExport(prepared);
  }
  app.favorites.exportChoices.push({
    action,
    icon: 'print',
    title: '默写',
    subtitle: '生成默写卷，或导出 PDF 和 CSV',
  });
  app.dispatch.click.add('personal-wordbooks', delegate({ [`[data-action="${action}"]`]: open }));
}

/** @param {App} app */
function offerToTeachers(app) {
  const action = 'dictation-from-teacher-wordbook';
  /** @type {Parameters<App['dictation']['openTeacherExport']> | null} What the button was last drawn for. */
  let offered = null;
  app.teacherContent.bookTools.push((book, items) => {
    offered = [book, items];
    return button('生成默写卷', { icon: 'print', action });
  });
  const open = () => offered && app.dictation.openTeacherExport(...offered);
  app.dispatch.click.add('teacher-content', delegate({ [`[data-action="${action}"]`]: open }));
  app.on.accountReset.add(() => (offered = null));
}
