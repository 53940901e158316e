// How a tool's result is read, by the engine and by the tools that are made of other tools.

import { isRecord } from '../lib/values.js';

const WAITING_MARKS = ['requiresInput', 'requiresConfirmation', 'waitingForUser'];
const WAITING_STATUSES = ['needs_input', 'requires_input', 'requires_confirmation', 'waiting'];
const DONE_MARKS = ['saved', 'assigned', 'exported', 'deleted', 'completed', 'cancelled', 'archived'];

/** @param {unknown} result */
export function isWaiting(result) {
  if (!isRecord(result)) return false;
  return WAITING_MARKS.some((mark) => result[mark] === true) || WAITING_STATUSES.includes(result.status);
}

/** @param {unknown} result */
export function isFailed(result) {
  return isRecord(result) && (result.ok === false || result.isError === true) && !isWaiting(result);
}

/** @param {ToolResult} result */
export function isOnlySubmitted(result) {
  return result.submitted === true && result.completed !== true;
}

/**
 * Only such a result lets the learner be told that something was done.
 * @param {unknown} result
 */
export function isAuthoritative(result) {
  if (!isRecord(result)) return false;
  if (result.verified === true || result.goalCompleted === true) return true;
  if (isOnlySubmitted(result)) return false;
  const hasAssignments = Array.isArray(result.assignments) && result.assignments.length > 0;
  return hasAssignments || DONE_MARKS.some((mark) => result[mark] === true);
}

/**
 * The result by which a tool or an action asks the learner instead of failing.
 * @param {string} question
 * @param {ToolResult} [more] such as `options`, a list of `{ label, value }`
 * @returns {ToolResult}
 */
export function needsInput(question, more) {
  return { status: 'needs_input', requiresInput: true, question, ...more };
}
