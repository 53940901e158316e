import { isRecord } from './values.js';

/** What the engine says, in English, when a request gets no answer. */
const NO_ANSWER = 'Failed to fetch';

/**
 * The message of anything that was thrown. The host rejects with a bare string.
 * @param {unknown} error
 * @param {string} [fallback]
 * @returns {string}
 */
export function errorMessage(error, fallback = '') {
  const message = isRecord(error) ? error.message : error;
  if (message === NO_ANSWER) return '网络连接失败，请稍后重试';
  return typeof message === 'string' && message ? message : fallback;
}

/**
 * What a caught value says about itself; every field may be missing.
 * @param {unknown} error
 * @returns {{ name?: string, code?: string, status?: number, data?: any, retryAfterMs?: number, field?: string }}
 *   `field` names the control of a form that a check refused
 */
export function errorDetails(error) {
  return isRecord(error) ? error : {};
}

/**
 * @template {object} Details
 * @param {string} message
 * @param {Details} details such as `code` and `status`
 */
export function errorWith(message, details) {
  return Object.assign(new Error(message), details);
}

/**
 * The server understood the request and said no, so trying again will not help. A lapsed session, a timeout
 * and a busy server say nothing about what was asked for.
 * @param {unknown} error
 */
export function isDenial(error) {
  const { status = 0 } = errorDetails(error);
  return status >= 400 && status < 500 && ![401, 408, 429].includes(status);
}

/** @param {unknown} error */
export function isAbortError(error) {
  return errorDetails(error).name === 'AbortError' || /abort/i.test(errorMessage(error));
}

/**
 * A rejection handler for work whose failure must not stop anything.
 * @param {string} what
 * @returns {(error: unknown) => void}
 */
export function warn(what) {
  return (error) => console.warn(what, error);
}

/**
 * Like `errorMessage`, for a call to the server. A lost connection is a `TypeError` in the engine's own English.
 * @param {unknown} error
 * @param {string} fallback
 */
export function serverErrorMessage(error, fallback) {
  return error instanceof TypeError ? fallback : errorMessage(error, fallback);
}
