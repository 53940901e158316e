import { officialBookDisplayName } from '../lib/book-names.js';
import { lendStudyScreen } from './study-loan.js';

/**
 * The study screen, the quick list and the export page while they show a student's words. What the teacher
 * had there is set aside meanwhile, and is what a restart finds.
 * @param {App} app
 * @param {CoachingJoins} joins
 */
export function createSurfaces(app, joins) {
  /** @type {CoachingStudyView | null} */
  let study = null;
  /** @type {{ view: CoachingQuickView, own: QuickState } | null} */
  let quick = null;
  /** @type {CoachingExportView | null} */
  let exported = null;

  /** @returns {boolean} A word that was looked up lies over whatever was open. */
  const isPreviewing = () => app.state.route === 'study' && app.state.study.previewOnly;

  /** @returns {boolean} */
  function isShowing() {
    return Boolean({ study, quick, export: exported }[app.state.route]);
  }

  /** @returns {boolean} False when none of them is on show. */
  function leave() {
    if (!isShowing()) return false;
    app.navigation.returnTo('word-coaching');
    return true;
  }

  /**
   * @param {CoachingStudyView} view
   * @returns {() => void}
   */
  function openStudy(view) {
    const ended = () => {
      study = null;
      view.actions.exit();
    };
    const showStep = lendStudyScreen(app, view, { leave, ended });
    study = view;
    showStep();
    return showStep;
  }

  /**
   * @param {CoachingQuickView} view
   * @returns {void}
   */
  function openQuick(view) {
    quick = { view, own: app.state.quick };
    app.state.quick = { page: 0, search: '', filter: 'all', revealed: {}, openActionKey: null };
    app.navigateTo('quick');
  }

  /**
   * @param {CoachingView} view
   * @returns {void}
   */
  function openExport(view) {
    exported = { ...view, exit: leave };
    joins.print?.(exported);
  }

  /**
   * @param {string} [route] the one whose view stays
   * @returns {void}
   */
  function close(route) {
    if (study && route !== 'study') app.study.endLoan();
    if (quick && route !== 'quick') {
      app.state.quick = quick.own;
      quick = null;
    }
    if (route !== 'export') exported = null;
  }

  app.quickList.sources.push(() => quick && quickSource(quick.view));
  app.on.storing.add((draft) => quick && Object.assign(draft, { quick: quick.own, route: 'word-coaching' }));

  return {
    openStudy,
    openQuick,
    openExport,
    leave,
    close,
    isShowing,
    isPreviewing,
    /** @returns {CoachingStudyView | null} */
    studyView: () => study,
  };
}

/**
 * @param {CoachingQuickView} view
 * @returns {import('../study/lists/quick-list.js').QuickSource}
 */
function quickSource({ student, book, items, facts, setMaster }) {
  return {
    title: `${student.name} · ${officialBookDisplayName(book.name)}`,
    items,
    progressFor({ contentId }) {
      const row = facts.rowOf(contentId);
      return row ? LumaquillLearningEngine.normalizeProgress(row, Date.now(), false) : null;
    },
    isMastered: ({ contentId }) => facts.isMastered(contentId),
    toggleMastered: ({ contentId }) => setMaster(contentId, !facts.isMastered(contentId)),
  };
}
