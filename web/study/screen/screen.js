import { findAll } from '../../lib/dom.js';
import { errorMessage, warn } from '../../lib/errors.js';
import { html, markupText, paint } from '../../lib/html.js';
import { loadingState } from '../../ui/index.js';
import { libraryUnavailable } from '../library/notices.js';
import { OPTION_GENERATOR_VERSION } from '../questions/study-question.js';
import { findOption, isCorrectOption, queueItemOf } from '../session/study-state.js';
import { barMarkup } from './bar.js';
import { completionMarkup } from './completion.js';
import { noQuestionMarkup, optionDetailMarkup, optionResult, questionMarkup } from './question-view.js';
import { createReadAloud } from './read-aloud.js';
import { fitWord, passDots, pronunciationOf } from './word-heading.js';

/** @import { Content } from '../../lib/html.js' */

const PRONUNCIATIONS_AHEAD = 6;
const DETAILS_AHEAD = 2;

/**
 * The route `study`: a question, its feedback, the item's detail page, or the end of the queue.
 * @param {App} app
 * @param {typeof LumaquillLearningEngine} engine
 */
export function createStudyScreen(app, engine) {
  const { root } = app;
  const readAloud = createReadAloud(app);
  /** @type {((item: StudyItem, view: { preview: boolean }) => Content)[]} Other areas' buttons in the bar. */
  const tools = [];
  /** @type {((item: StudyItem) => Content)[]} Other areas' rows in the sheet "更多". */
  const moreRows = [];
  /** Names the question and phase that are painted; empty on any other route. */
  let paintedStep = '';
  let paintedCard = '';

  /** @returns {void} */
  function renderStudy() {
    // An answer shows only once it is safely stored.
    if (app.learning.committing && paintedStep) return;
    const waiting = waitingNotice();
    if (waiting) {
      show('waiting', null, waiting);
      return;
    }
    const { study } = app.state;
    if (!study.previewOnly) app.study.ensureStudySession(study.filter);

    const [queueItem, item] = [queueItemOf(study), app.study.currentItem()];
    const step = [study.session?.sessionId, queueItem?.itemId, study.phase].join();
    const isNewStep = step !== paintedStep;
    if (!queueItem) show(step, null, completion(study));
    else if (item && study.phase === 'ITEM_STUDY') showDetailPage(step, item);
    else show(step, item, questionCard(study, queueItem, item));
    if (isNewStep) enterStep(study, item);
  }

  /** @returns {Content} */
  function waitingNotice() {
    if (app.state.study.previewOnly || app.study.borrower()) return null;
    if (app.startup.isPending()) return loadingState();
    return !app.library.isReady() && libraryUnavailable(app.library.condition);
  }

  /**
   * Paints only what has changed, so that a background refresh disturbs nothing.
   * @param {string} step
   * @param {StudyItem | null} item
   * @param {Content} card
   */
  function show(step, item, card) {
    const text = markupText(card);
    if (step === paintedStep && text === paintedCard) {
      repaintBar();
      return;
    }
    const entering = step !== paintedStep && 'is-entering';
    paint(
      root,
      html`<section class="study-screen ${entering}"><header class="study-bar">${bar(item)}</header>${card}</section>`,
    );
    [paintedStep, paintedCard] = [step, text];
    document.fonts.ready.then(() => findAll(root, '.study-word').forEach(fitWord));
  }

  /**
   * @param {string} step
   * @param {StudyItem} item
   */
  function showDetailPage(step, item) {
    if (step !== paintedStep) {
      show(step, item, app.itemStudy.markup(item));
      return;
    }
    repaintBar();
    app.itemStudy.refresh();
  }

  /**
   * @param {StudyItem | null} item
   * @returns {Content}
   */
  function bar(item) {
    const view = { preview: app.state.study.previewOnly };
    return barMarkup(app, engine, item, item && tools.map((tool) => tool(item, view)));
  }

  /** @returns {void} */
  function repaintBar() {
    for (const element of findAll(root, '.study-bar')) paint(element, bar(app.study.currentItem()));
  }

  /**
   * @param {StudyState} study
   * @returns {Content}
   */
  function completion({ filter }) {
    const other = app.study.borrower() ?? (filter === 'book-review' ? app.study.bookReview : null);
    return other ? other.completion() : completionMarkup(app, filter);
  }

  /**
   * @param {StudyState} study
   * @param {QueueItem} queueItem
   * @param {StudyItem | null} item
   * @returns {Content}
   */
  function questionCard(study, queueItem, item) {
    try {
      askIfNeeded(study, queueItem);
    } catch (error) {
      return noQuestionMarkup(errorMessage(error));
    }
    const { question, feedback } = study;
    if (!question || !item) return noQuestionMarkup('当前词缺少可用于出题的内容');
    return questionMarkup({
      question,
      item,
      feedback,
      pronunciation: pronunciation(item),
      passes: passesMarkup(item),
      detail: feedback && (app.distinction.markup() || optionDetail(question, feedback)),
    });
  }

  /**
   * @param {StudyState} study
   * @param {QueueItem} queueItem
   */
  function askIfNeeded(study, queueItem) {
    const { session, question, feedback } = study;
    const isCurrent =
      question?.itemId === queueItem.itemId &&
      question.clientOptionGeneratorVersion === OPTION_GENERATOR_VERSION;
    if (!session || isCurrent || (question && feedback) || app.study.borrower()) return;
    study.question = app.questions.generateStudyQuestion(queueItem, session);
    study.questionStartedAt = Date.now();
  }

  /**
   * @param {StudyQuestion} question
   * @param {StudyFeedback} feedback
   * @returns {Content}
   */
  function optionDetail(question, { detailWordId, detailContentType }) {
    const option = findOption(question, detailWordId, detailContentType);
    const item = app.study.studyContentById(detailContentType, detailWordId);
    if (!option || !item) return html`<p class="muted">暂无详细词汇资料</p>`;
    const isTarget = isCorrectOption(question, option);
    return optionDetailMarkup({
      item,
      isTarget,
      pronunciation: pronunciation(item),
      ...app.itemStudy.digest(item),
    });
  }

  /**
   * @param {StudyItem} item
   * @returns {Content}
   */
  function pronunciation(item) {
    return pronunciationOf(item, app.pronunciations.compactPronunciationMarkup);
  }

  /**
   * @param {StudyItem} item
   * @returns {Content}
   */
  function passesMarkup(item) {
    const { previewOnly, session } = app.state.study;
    if (previewOnly || session?.mode === 'book-review') return null;
    return passDots((app.study.borrower() ?? app.progress).progressFor(item));
  }

  /**
   * Colours the buttons before any work is done on the answer.
   * @param {StudyQuestion} question
   * @param {StudyFeedback} feedback
   */
  function markChoice(question, feedback) {
    findAll(root, '[data-study-option]').forEach((button, index) => {
      button.dataset.result = optionResult(question, question.options[index], feedback);
    });
    paintedCard = '';
  }

  /**
   * @param {StudyState} study
   * @param {StudyItem | null} item
   */
  function enterStep(study, item) {
    const { phase, question } = study;
    if (item && phase === 'ITEM_STUDY') readAloud.start(item, { wordOnly: false });
    else if (item && phase === 'QUESTION' && question?.direction === 'en_to_zh')
      readAloud.start(item, { wordOnly: true });
    else if (phase !== 'FEEDBACK') readAloud.stop();
    if (!item) return;
    app.pronunciations.ensurePronunciations(item);
    app.itemStudy.load(item);
    if (phase === 'FEEDBACK') app.wordDetails.warmWordStudyDetails(optionItems(question));
    prepareAhead(study).catch(warn('Preparing the next question failed'));
  }

  /**
   * @param {StudyQuestion | null | undefined} question
   * @returns {StudyItem[]}
   */
  function optionItems(question) {
    return (question?.options ?? []).flatMap(
      ({ contentType, wordId }) => app.study.studyContentById(contentType, wordId) ?? [],
    );
  }

  /**
   * Uses the time in which the learner reads.
   * @param {StudyState} study
   */
  async function prepareAhead(study) {
    const step = paintedStep;
    if (study.previewOnly || !(await app.yieldBackgroundWork(app.getOwnerId()))) return;
    const { session, phase } = study;
    if (step !== paintedStep || !session) return;

    const coming = session.queue.slice(session.cursor + 1, session.cursor + 1 + PRONUNCIATIONS_AHEAD);
    const items = coming.flatMap((queueItem) => app.study.studyContentForQueueItem(queueItem) ?? []);
    app.wordDetails.warmWordStudyDetails(items.slice(0, DETAILS_AHEAD));
    if (phase === 'QUESTION') app.speech.preloadPronunciations(items);
    if (app.study.borrower()) return;
    // A session that was resumed by a restart has not been through the usual start.
    app.questions.loadReferenceData();
    if (phase !== 'QUESTION' && coming.length) app.questions.generateStudyQuestion(coming[0], session);
  }

  app.on.afterRender.add((route) => {
    if (route === 'study') return;
    paintedStep = paintedCard = '';
    readAloud.stop();
  });

  return {
    renderStudy,
    repaintBar,
    markChoice,
    passesMarkup,
    pronunciation,
    stopReading: readAloud.stop,
    tools,
    moreRows,
  };
}
