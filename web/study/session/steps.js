import { unique } from '../../lib/values.js';
import { isCorrectOption, optionIdentity, queueItemOf, resetQuestion, undoOf } from './study-state.js';

/**
 * Everything the learner does on the study screen besides answering.
 * @param {App} app
 * @param {typeof LumaquillLearningEngine} engine
 */
export function createSteps(app, engine) {
  function show() {
    app.saveState();
    app.render();
  }

  /**
   * Adds to the answer's event, as long as that has not been uploaded.
   * @param {Partial<LearningEvent>} changes
   */
  function annotateAnswer(changes) {
    const { study, pendingSync } = app.state;
    const event = pendingSync.learningEvents.find(({ event_id }) => event_id === study.feedback?.eventId);
    if (event) Object.assign(event, changes, { updated_at: new Date().toISOString() });
  }

  /**
   * @param {StudyOption} option
   * @returns {void}
   */
  function inspectOption(option) {
    const { question, feedback, phase } = app.state.study;
    if (!question || !feedback || phase !== 'FEEDBACK') return;
    if (feedback.correct) {
      enterItemStudy();
      return;
    }
    Object.assign(feedback, { detailWordId: option.wordId, detailContentType: option.contentType });
    if (isCorrectOption(question, option)) {
      annotateAnswer({ viewed_correct_detail: true });
    } else {
      feedback.viewedOptionIds = unique([...feedback.viewedOptionIds, optionIdentity(option)]);
      const ids = feedback.viewedOptionIds.map((identity) => identity.slice(identity.indexOf(':') + 1));
      annotateAnswer({ explored_wrong_option_ids: ids });
    }
    show();
  }

  /** @returns {unknown} */
  function enterItemStudy() {
    const { study } = app.state;
    if (study.phase !== 'FEEDBACK' || app.learning.committing) return;
    const borrower = app.study.borrower();
    if (borrower) return borrower.detail();
    annotateAnswer({ viewed_correct_detail: true });
    Object.assign(study, { phase: 'ITEM_STUDY', detailViewedAt: Date.now() });
    return show();
  }

  /** @returns {unknown} */
  function advanceStudyQuestion() {
    const { study } = app.state;
    if (study.phase !== 'ITEM_STUDY' || app.learning.committing) return;
    if (study.previewOnly) return app.study.leaveStudyPreview();
    const borrower = app.study.borrower();
    if (borrower) return borrower.advance();
    moveOn(study, app.study.currentItem());
    return show();
  }

  /**
   * @param {StudyState} study
   * @param {StudyItem | null} finished
   */
  function moveOn(study, finished) {
    study.undo = finished && undoOf(finished);
    study.session &&= engine.advanceSession(study.session, { reuseContentPool: true });
    resetQuestion(study);
  }

  /** @returns {void} */
  function skipCurrentQuestion() {
    const { study } = app.state;
    const queueItem = queueItemOf(study);
    if (!study.session || !queueItem || study.phase !== 'QUESTION' || app.learning.committing) return;
    study.session.queue.push({ ...queueItem, itemId: `${queueItem.itemId}:retry` });
    study.session.cursor += 1;
    resetQuestion(study);
    show();
  }

  /** @returns {void} */
  function showPreviousStudyReview() {
    const { undo } = app.state.study;
    if (undo) app.study.openQuickStudy(undo.item, 'study');
  }

  /** @returns {unknown} */
  function toggleCurrentMastered() {
    const item = app.study.currentItem();
    if (!item || app.learning.committing) return;
    const borrower = app.study.borrower();
    if (borrower) return borrower.master(item, !borrower.isMastered(item));

    const mastered = app.marks.toggleManualMaster(item, !app.marks.isManualMastered(item), true);
    app.toast(mastered ? '已掌握，不再安排学习或复习' : '已取消掌握，恢复原学习进度');
    return show();
  }

  /** @returns {unknown} */
  function exitStudy() {
    const { previewOnly, originRoute } = app.state.study;
    if (previewOnly) return app.study.leaveStudyPreview();
    const borrower = app.study.borrower();
    if (borrower) return borrower.exit();
    app.studyTime.recordStudyTime();
    return app.navigateTo(originRoute === 'study' ? 'home' : originRoute, { recordParent: false });
  }

  return {
    inspectOption,
    enterItemStudy,
    advanceStudyQuestion,
    moveOn,
    skipCurrentQuestion,
    showPreviousStudyReview,
    toggleCurrentMastered,
    exitStudy,
  };
}
