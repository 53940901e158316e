import { feedbackOn, findOption, undoOf } from './study-state.js';

/**
 * Lends the study screen to favourites practice and coaching. The learner's own session is set aside
 * meanwhile, and is what a restart finds.
 * @param {App} app
 */
export function createLoans(app) {
  /** @type {{ borrower: StudyBorrower, own: StudyState, lent: StudyState } | null} */
  let loan = null;

  /**
   * Call `show` to open the screen and after every step. Leaving the route `study` ends the loan.
   * @param {StudyBorrower} borrower
   * @returns {{ show: (view: BorrowedView) => void, end: () => void }}
   */
  function borrow(borrower) {
    app.study.closePreviews();
    endLoan();
    const own = app.state.study;
    const mine = (loan = { borrower, own, lent: { ...own, session: null, question: null, feedback: null } });
    app.state.study = mine.lent;
    return {
      show(view) {
        if (loan !== mine) return;
        applyView(mine.lent, view);
        if (app.state.route === 'study') app.render();
        else app.navigateTo('study');
      },
      end() {
        if (loan === mine) endLoan();
      },
    };
  }

  /** @returns {void} */
  function endLoan() {
    if (!loan) return;
    app.study.closePreviews();
    const { borrower, own } = loan;
    loan = null;
    app.state.study = own;
    app.studyDay.processCurrentStudyDay();
    app.studyDay.scheduleStudyDayBoundaryRefresh();
    borrower.ended?.();
  }

  app.studyTime.suspended.add(() => loan);
  app.studyDay.postponed.add(() => loan);
  app.on.navigating.add(({ to }) => {
    if (!loan || to === 'study') return;
    // Back from there must lead to the borrower's page: by then `study` is the learner's own session again.
    app.state.route = loan.borrower.route;
    endLoan();
  });
  app.on.storing.add(
    (draft) => loan && Object.assign(draft, { study: loan.own, route: loan.borrower.route }),
  );
  app.on.accountReset.add(() => {
    const borrower = loan?.borrower;
    loan = null;
    borrower?.ended?.();
  });

  return {
    borrow,
    endLoan,
    /** @returns {StudyBorrower | null} */
    borrower: () => loan?.borrower ?? null,
  };
}

/**
 * Showing the same step again keeps its clock, and the option that the learner has opened.
 * @param {StudyState} study
 * @param {BorrowedView} view
 */
function applyView(study, { session, question, phase, chosenOptionId, previous }) {
  const sameQuestion = question?.itemId === study.question?.itemId;
  const chosen = findOption(question, chosenOptionId ?? '');
  const kept = sameQuestion && study.feedback?.firstClickedOptionWordId === chosenOptionId && study.feedback;
  if (!sameQuestion) study.questionStartedAt = Date.now();
  if (phase !== study.phase) study.detailViewedAt = Date.now();
  study.feedback = question && chosen ? kept || feedbackOn(question, chosen, '') : null;
  Object.assign(study, { session, question, phase, undo: previous ? undoOf(previous) : null });
}
