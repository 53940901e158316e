// The running test: what a response makes of it, its clock, and the feedback that need not wait.
import { toMilliseconds } from '../../lib/dates.js';
import { testTypeOf } from './test-types.js';

/** @typedef {Record<string, any>} Response */

const QUESTION_MS = 10_000;
export const FEEDBACK_HOLD_MS = 500;

/**
 * @param {Response} response
 * @returns {VocabularyFeedback | null}
 */
export function feedbackIn(response) {
  return response.answerFeedback ?? response.feedback ?? null;
}

/**
 * @param {Response} response
 * @param {number} now
 * @returns {VocabularyTestState}
 */
export function runningTestFrom(response, now) {
  const { sessionId, testType, item, position, total, serverNow, questionActiveMs } = response;
  return {
    ...response,
    sessionId,
    testType,
    item,
    position: Number(position) || 1,
    total: Number(total) || testTypeOf(testType).questions,
    questionActiveMs: Number(questionActiveMs) || 0,
    clockStartedAt: null,
    clockOffsetMs: serverNow ? toMilliseconds(serverNow) - now : 0,
    clockSuspended: false,
    matches: { ...item?.matches },
    feedback: feedbackIn(response),
    feedbackEndsAt: now + FEEDBACK_HOLD_MS,
    pendingSelection: null,
    answering: false,
    answerFailed: false,
    advanceFailed: false,
  };
}

/** @param {VocabularyTestState} test */
export function isInstant(test) {
  return test.interactionVersion === 'instant-v1';
}

/** @param {VocabularyTestState} test */
export function awaitsAnswer({ answering, feedback, paused, clockSuspended }) {
  return !answering && !feedback && !paused && !clockSuspended;
}

/**
 * @param {VocabularyTestState} test
 * @param {number} now
 */
function activeMs({ questionActiveMs, clockStartedAt }, now) {
  return questionActiveMs + (clockStartedAt === null ? 0 : Math.max(0, now - clockStartedAt));
}

/**
 * @param {VocabularyTestState} test
 * @param {number} now
 */
export function stopClock(test, now) {
  test.questionActiveMs = activeMs(test, now);
  test.clockStartedAt = null;
}

/**
 * Infinite for a question without a limit.
 * @param {VocabularyTestState} test
 * @param {number} now
 */
export function remainingMs(test, now) {
  if (isInstant(test)) return Math.max(0, QUESTION_MS - activeMs(test, now));
  return test.deadlineAt ? Math.max(0, toMilliseconds(test.deadlineAt) - now - test.clockOffsetMs) : Infinity;
}

/**
 * The feedback that the server is expected to give, when it has said which option is right.
 * @param {VocabularyTestState} test
 * @param {VocabularyResponseType} responseType
 * @param {string | null} selectedOption
 * @returns {VocabularyFeedback | null}
 */
export function expectedFeedback({ item, preparedFeedback }, responseType, selectedOption) {
  if (preparedFeedback?.itemId !== item.id) return null;
  const { correctOption, correctText } = preparedFeedback;
  const isCorrect = selectedOption === correctOption;
  return {
    itemId: item.id,
    answers: [{ selectedOption, correctOption, correctText, isCorrect, responseType }],
  };
}

/**
 * @param {VocabularyFeedback | null} left
 * @param {VocabularyFeedback | null} right
 */
export function looksTheSame(left, right) {
  const [one, other] = [left?.answers[0], right?.answers[0]];
  const fields = /** @type {const} */ (['selectedOption', 'correctOption', 'responseType']);
  return Boolean(one && other && fields.every((field) => one[field] === other[field]));
}

/**
 * Gives a target its word, which no other target then has.
 * @param {Record<string, string>} matches
 * @param {string} targetId
 * @param {string} word empty to clear the target
 */
export function withMatch(matches, targetId, word) {
  const others = Object.entries(matches).filter(([id, matched]) => id !== targetId && matched !== word);
  return Object.fromEntries(word ? [...others, [targetId, word]] : others);
}
