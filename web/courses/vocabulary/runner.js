// Takes the running test through its questions, keeping its clock in step with the server's.
import { createQueue, createRequestCounter } from '../../lib/async.js';
import { errorDetails, errorMessage, warn } from '../../lib/errors.js';
import {
  awaitsAnswer,
  expectedFeedback,
  FEEDBACK_HOLD_MS,
  feedbackIn,
  isInstant,
  looksTheSame,
  remainingMs,
  runningTestFrom,
  stopClock,
  withMatch,
} from './running-test.js';

/** @import { Response } from './running-test.js' */

/**
 * @typedef {object} RunnerParts
 * @property {(message: string) => void} notify
 * @property {() => void} onStarted a test is in place: open its page
 * @property {(response: Response) => void} onFinished
 * @property {(test: VocabularyTestState) => void} onTick
 */

const TICK_MS = 250;
const CHECK_NETWORK = '请检查网络';
/** Refusals that come with the test as the server has it. */
const OUT_OF_STEP = ['TIMER_NOT_EXPIRED', 'ITEM_CHANGED'];

/** @param {Pick<App, 'cloud' | 'getState' | 'getOwnerId' | 'saveState' | 'render' | 'fence'> & RunnerParts} options */
export function createRunner(options) {
  const { cloud, getState, getOwnerId, saveState, render, fence, notify } = options;
  const requests = createRequestCounter();
  const drafts = createRequestCounter();
  /** Pauses and drafts must reach the server in order, and before a resume. */
  const inOrder = createQueue();
  /** The test that the server has given this page. One that was only restored has to be resumed first. */
  let attachedId = '';
  /** @type {ReturnType<typeof setTimeout> | undefined} */
  let timer;

  function current() {
    const test = getState().ui.vocabularyTest;
    return test?.item && test.sessionId === attachedId ? test : null;
  }

  /** @param {Partial<VocabularyTestState>} changes */
  function update(changes) {
    Object.assign(current() ?? {}, changes);
    render();
  }

  function beginRequest(counter = requests) {
    const [isLatest, isSameAccount, route] = [counter.begin(), fence(), getState().route];
    return () => isLatest() && isSameAccount() && getState().route === route;
  }

  /**
   * Takes the server's word for how the test stands.
   * @param {Response} response
   * @param {Partial<VocabularyTestState>} [own] what the page knows better
   * @param {() => void} [show]
   */
  function adopt(response, own = {}, show = render) {
    if (response.bankReplaced) notify(response.message || '题库已更新，已重新开始测试。');
    const finished = response.completed && !feedbackIn(response);
    getState().ui.vocabularyTest = finished ? null : { ...runningTestFrom(response, Date.now()), ...own };
    attachedId = response.sessionId;
    saveState();
    if (finished) options.onFinished(response);
    else show();
  }

  /** @param {string} sessionId */
  function pausedClockOf(sessionId) {
    const clock = getState().ui.vocabularyPausedClock;
    return clock?.ownerId === getOwnerId() && clock.sessionId === sessionId ? clock : null;
  }

  /** @param {VocabularyTestState} test */
  function keepPausedClock({ sessionId, item, questionActiveMs }) {
    const clock = { ownerId: getOwnerId(), sessionId, itemId: item.id, activeMs: questionActiveMs };
    getState().ui.vocabularyPausedClock = clock;
    saveState();
  }

  /** @type {(sessionId: string, testType: string) => Promise<Response>} */
  const sendResume = (sessionId, testType) =>
    inOrder(() => cloud.resumeVocabularyTest(sessionId, testType, pausedClockOf(sessionId)));

  /**
   * Resolves with false when the test could not be opened.
   * @param {() => Promise<Response>} send
   * @param {string} failure
   */
  async function open(send, failure) {
    const isCurrent = beginRequest();
    try {
      const response = await send();
      if (!isCurrent()) return true;
      const clock = pausedClockOf(response.sessionId);
      const local = clock && clock.itemId === response.item?.id ? clock.activeMs : 0;
      const questionActiveMs = Math.max(local, Number(response.questionActiveMs) || 0);
      adopt(response, { questionActiveMs }, options.onStarted);
    } catch (error) {
      if (!isCurrent()) return true;
      notify(errorMessage(error, failure));
      return false;
    }
    return true;
  }

  /** @type {(sessionId: string, testType: string) => Promise<boolean>} */
  const resume = (sessionId, testType) => open(() => sendResume(sessionId, testType), '测试恢复失败');

  /** @param {VocabularyTestState} test */
  async function resumeAfterHiding(test) {
    test.answering = true;
    if (!(await resume(test.sessionId, test.testType))) update({ answering: false, paused: true });
  }

  /**
   * @param {VocabularyResponseType} intended
   * @param {string | null} [option]
   */
  async function answer(intended, option = null) {
    const test = current();
    if (!test || !awaitsAnswer(test)) return;
    const [isCurrent, now, isRetry] = [beginRequest(), Date.now(), test.answerFailed];
    stopClock(test, now);
    keepPausedClock(test);
    const responseType = isInstant(test) && remainingMs(test, now) === 0 ? 'timeout' : intended;
    const selectedOption = responseType === 'answered' ? option : null;
    const expected = expectedFeedback(test, responseType, selectedOption);
    update({ answering: true, answerFailed: false, pendingSelection: selectedOption, feedback: expected });

    try {
      // The server's clock has run on since the failure.
      if (isRetry) await sendResume(test.sessionId, test.testType);
      const response = await cloud.answerVocabularyTest(test.sessionId, {
        itemId: test.item.id,
        responseType,
        ...(test.item.targets ? { matches: test.matches } : { selectedOption }),
        ...(isInstant(test) && { activeMs: test.questionActiveMs }),
      });
      const shownAlready = looksTheSame(expected, feedbackIn(response));
      if (isCurrent()) adopt(response, shownAlready ? { feedbackEndsAt: now + FEEDBACK_HOLD_MS } : {});
    } catch (error) {
      if (isCurrent()) answerFailed(error, responseType);
    }
  }

  /**
   * @param {unknown} error
   * @param {VocabularyResponseType} responseType
   */
  function answerFailed(error, responseType) {
    const { data } = errorDetails(error);
    if (OUT_OF_STEP.includes(data?.code) && data.sessionId) return adopt(data);
    notify(
      `${responseType === 'timeout' ? '进度保存失败：' : '答案保存失败：'}${errorMessage(error, CHECK_NETWORK)}`,
    );
    return update({ answering: false, answerFailed: true, pendingSelection: null, feedback: null });
  }

  async function advance() {
    const test = current();
    if (!test?.feedback || test.answering) return;
    const isCurrent = beginRequest();
    update({ answering: true, advanceFailed: false });
    try {
      const response = await cloud.advanceVocabularyTest(test.sessionId, test.item.id);
      if (isCurrent()) adopt(response);
    } catch (error) {
      if (!isCurrent()) return;
      notify(`下一题读取失败：${errorMessage(error, CHECK_NETWORK)}`);
      update({ answering: false, advanceFailed: true });
    }
  }

  /**
   * @param {string} targetId
   * @param {string} word
   */
  async function updateDraft(targetId, word) {
    const test = current();
    if (!test || !awaitsAnswer(test)) return;
    const [isCurrent, { sessionId, item }] = [beginRequest(drafts), test];
    const matches = withMatch(test.matches, targetId, word);
    update({ matches });
    const stillMatching = () => isCurrent() && current()?.item.id === item.id && !current()?.answering;
    try {
      const response = await inOrder(() => cloud.saveVocabularyVltDraft(sessionId, matches, item.id));
      const movedOn = response.item && response.item.id !== item.id;
      if (stillMatching() && (movedOn || response.completed || feedbackIn(response))) adopt(response);
    } catch (error) {
      if (stillMatching()) notify(`匹配进度保存失败：${errorMessage(error, CHECK_NETWORK)}`);
    }
  }

  function pause() {
    clearTimeout(timer);
    const test = current();
    if (!test || test.clockSuspended) return;
    stopClock(test, Date.now());
    keepPausedClock(test);
    if (!awaitsAnswer(test) || test.answerFailed) return;
    test.clockSuspended = true;
    const { sessionId, item, questionActiveMs } = test;
    inOrder(() => cloud.pauseVocabularyTest(sessionId, item.id, questionActiveMs)).catch(
      warn('Test not paused'),
    );
  }

  /**
   * Infinite while nothing is due to happen by itself.
   * @param {VocabularyTestState} test
   */
  function msUntilDue(test) {
    if (test.answering || test.answerFailed || test.advanceFailed || test.paused) return Infinity;
    return test.feedback ? test.feedbackEndsAt - Date.now() : remainingMs(test, Date.now());
  }

  function updateCountdown() {
    const test = current();
    if (!test) return;
    options.onTick(test);
    if (msUntilDue(test) > 0) armTimer(test);
    else if (test.feedback) advance();
    else answer('timeout');
  }

  /** @param {VocabularyTestState} test */
  function armTimer(test) {
    clearTimeout(timer);
    timer = setTimeout(updateCountdown, Math.min(TICK_MS, msUntilDue(test)));
  }

  /** @param {boolean} active whether the learner can see the test */
  function syncTimer(active) {
    const test = current();
    if (!test || !active) return pause();
    if (test.clockSuspended && !test.answering && !test.paused) resumeAfterHiding(test);
    if (awaitsAnswer(test) && !test.answerFailed) test.clockStartedAt ??= Date.now();
    return armTimer(test);
  }

  function invalidateRequests() {
    clearTimeout(timer);
    requests.invalidate();
    drafts.invalidate();
  }

  function leaveRun() {
    pause();
    invalidateRequests();
    getState().ui.vocabularyTest = null;
  }

  return {
    current,
    /** @type {(testType: string, restart: boolean) => Promise<boolean>} */
    start: (testType, restart) =>
      open(() => cloud.startVocabularyTest(testType, restart), '测试暂时无法开始'),
    resume,
    answer,
    advance,
    updateDraft,
    syncTimer,
    pause,
    invalidateRequests,
    leaveRun,
  };
}
