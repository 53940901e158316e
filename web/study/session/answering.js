import { yieldStudyFeedbackFrame } from '../../app/background.js';
import { Signal } from '../../app/hooks.js';
import { randomEventId } from '../../lib/ids.js';
import { studyItemCacheKey } from '../../lib/items.js';
import { errorMessage } from '../../lib/errors.js';
import { unique } from '../../lib/values.js';
import { recordAnswer } from './record-answer.js';
import { feedbackOn, findOption, queueItemOf } from './study-state.js';

/** @import { Answer } from './record-answer.js' */

const SAVE_FAILED = '本题保存失败，请重试';
/** Our own reasons are written for the learner; the engine's, such as a full disk, are in English. */
const CHINESE = /\p{Script=Han}/u;
const SNAPSHOT_PAUSE_MS = 3000;

/**
 * The first click on an option: the only one that is recorded.
 * @param {App} app
 * @param {typeof LumaquillLearningEngine} engine
 */
export function createAnswering(app, engine) {
  /** @type {Signal<[event: LearningEvent, item: StudyItem]>} An answer has been scheduled and stored. */
  const answered = new Signal();
  let snapshotTimer = 0;

  /**
   * During feedback it opens the option's detail instead.
   * @param {string} optionId
   * @param {string} [optionType]
   * @returns {Promise<void>}
   */
  async function answerCurrentQuestion(optionId, optionType) {
    const { question, phase, questionStartedAt } = app.state.study;
    const option = findOption(question, optionId, optionType);
    const borrower = app.study.borrower();
    if (!question || !option || app.learning.committing) return;
    if (phase !== 'QUESTION') app.study.inspectOption(option);
    else if (borrower) await borrower.answer(option, Date.now() - questionStartedAt);
    else if (isStillAsked(question, option)) await commit(question, option);
    else showChange();
  }

  /**
   * False when the question has been overtaken; the session then has another one.
   * @param {StudyQuestion} question
   * @param {StudyOption} option
   * @returns {boolean}
   */
  function isStillAsked(question, option) {
    if (app.studyDay.processCurrentStudyDay()) return false;
    const { study } = app.state;
    app.study.ensureStudySession(study.filter);
    if (queueItemOf(study)?.itemId !== question.itemId) return false;
    if (!app.questions.isAlsoRight(question, option)) return true;

    app.questions.excludeOption(question, option.wordId);
    study.question = null;
    app.toast('选项有歧义，请重新作答');
    return false;
  }

  /**
   * @param {StudyQuestion} question
   * @param {StudyOption} option
   */
  async function commit(question, option) {
    const isSameAccount = app.fence();
    const feedback = feedbackOn(question, option, randomEventId());
    app.learning.committing = true;
    try {
      app.studyScreen.markChoice(question, feedback);
      await yieldStudyFeedbackFrame();
      const { study } = app.state;
      const [{ session }, queueItem, item] = [study, queueItemOf(study), app.study.currentItem()];
      if (!isSameAccount() || study.question !== question || !session || !queueItem || !item) return;
      const answer = { session, queueItem, item, question, option, feedback, now: Date.now() };
      await (session.mode === 'book-review' ? answerInRound(study, answer) : schedule(study, answer));
    } catch (error) {
      console.warn('Answer not stored', error);
      if (isSameAccount()) app.toast(failureMessage(error));
    } finally {
      app.learning.committing = false;
      if (isSameAccount()) showChange();
    }
  }

  /**
   * @param {StudyState} study
   * @param {Answer} answer
   */
  async function schedule(study, answer) {
    const isSameAccount = app.fence();
    const event = await recordAnswer(app, engine, answer);
    if (!isSameAccount()) return;
    app.questions.learnFrom(answer.question, answer.option, answer.now);
    answered.emit(event, answer.item);
    updateSnapshotInAPause();
    app.scheduleSync();
    if (answer.feedback.correct && study.feedback === answer.feedback)
      Object.assign(study, { phase: 'ITEM_STUDY', detailViewedAt: Date.now() });
  }

  /**
   * An item that has not passed yet comes again at the end. A right answer goes straight on.
   * @param {StudyState} study
   * @param {Answer} answer
   */
  async function answerInRound(study, { session, queueItem, item, feedback, now }) {
    const round = app.study.bookReview;
    await round?.answer(item, feedback.correct, now, feedback.eventId);
    if (study.session !== session) return;
    if (round?.isOpen(item)) session.queue.push({ ...queueItem, itemId: `${feedback.eventId}:book-retry` });
    else session.completedTaskItemIds = unique([...session.completedTaskItemIds, studyItemCacheKey(item)]);
    session.pendingAdvance = true;
    session.answeredItems += 1;
    Object.assign(study, { feedback, phase: 'FEEDBACK' });
    if (feedback.correct) app.study.moveOn(study, item);
  }

  /** The home snapshot reads every record, so quick answers share one update. */
  function updateSnapshotInAPause() {
    const isSameAccount = app.fence();
    clearTimeout(snapshotTimer);
    snapshotTimer = setTimeout(() => isSameAccount() && app.updateHomeSnapshot(true), SNAPSHOT_PAUSE_MS);
  }

  function showChange() {
    app.saveState();
    if (app.state.route === 'study') app.render();
  }

  return { answered, answerCurrentQuestion };
}

/** @param {unknown} error */
function failureMessage(error) {
  const message = errorMessage(error);
  return CHINESE.test(message) ? message : SAVE_FAILED;
}
