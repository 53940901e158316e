import { errorDetails, errorMessage, errorWith } from '../../lib/errors.js';

const CLOCK_SKEW_MESSAGES = ['jwt issued at future', 'token used before issued'];
const STALE_TOKEN_MESSAGES = ['jwt expired', 'token is expired', 'invalid jwt', 'jwt claims'];
const MISSING_SESSION_MESSAGE = 'session from session_id claim in jwt does not exist';

export const sessionChanged = () => errorWith('登录账号已变更，请重试', { code: 'SESSION_CHANGED' });

export const sessionExpired = () =>
  errorWith('登录已失效，请重新登录', { code: 'AUTH_SESSION_EXPIRED', status: 401 });

/** Not an abort: the caller did not cancel, and shows the failure as its own. */
export const backendSilent = () =>
  errorWith('服务器长时间没有回应，请检查网络后重试', { code: 'BACKEND_TIMEOUT' });

export const notConfigured = () => new Error('Supabase is not configured');

export const signInAgain = () => new Error('请重新登录');

export const signInFirst = () => new Error('请先登录');

/**
 * Each part of the backend has its own name for a failure's message.
 * @param {import('./types.js').Row | null | undefined} body
 * @param {string} fallback
 */
export function failureMessage(body, fallback) {
  return String(body?.msg || body?.message || body?.error_description || body?.error || fallback);
}

/** @param {unknown} error */
export function isNotFound(error) {
  return errorDetails(error).status === 404;
}

/**
 * A rejection handler for something that an older backend does not have.
 * @template T
 * @param {T} value
 * @returns {(error: unknown) => T}
 */
export function whenNotFound(value) {
  return (error) => {
    if (isNotFound(error)) return value;
    throw error;
  };
}

/** @param {unknown} error */
export function isMissingSession(error) {
  const { status, data } = errorDetails(error);
  const coded =
    (status === 401 || status === 403) && [data?.code, data?.error_code].includes('session_not_found');
  return coded || mentions(error, [MISSING_SESSION_MESSAGE]);
}

/** @param {unknown} error */
export function isClockSkew(error) {
  return errorDetails(error).status === 401 && mentions(error, CLOCK_SKEW_MESSAGES);
}

/**
 * True when a new access token may cure the failure.
 * @param {unknown} error
 */
export function isRefreshable(error) {
  if (isMissingSession(error) || isClockSkew(error)) return true;
  return errorDetails(error).status === 401 && mentions(error, STALE_TOKEN_MESSAGES);
}

/**
 * @param {unknown} error
 * @param {string[]} phrases
 */
function mentions(error, phrases) {
  const { data } = errorDetails(error);
  const message = errorMessage(error, String(data?.message || data?.msg || '')).toLowerCase();
  return phrases.some((phrase) => message.includes(phrase));
}
