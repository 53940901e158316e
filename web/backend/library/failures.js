import { errorDetails, errorWith } from '../../lib/errors.js';
import { isUuid } from '../../lib/ids.js';

const REFUSING_STATUSES = [400, 403, 404, 413];
/** The code of a request that the service never answered in time. */
export const TIMED_OUT = 'SERVICE_TIMEOUT';

/**
 * @param {string} message
 * @param {string} code
 * @param {number} [status]
 */
export function failure(message, code, status) {
  return errorWith(message, status ? { code, status } : { code });
}

/**
 * @param {string} message
 * @param {string} code
 */
export const invalid = (message, code) => failure(message, code, 400);

export const accountChanged = () => failure('账号已切换，请重新打开', 'ACCOUNT_CHANGED');

export const unconfirmed = () => failure('保存结果尚未确认，请刷新后重试', 'SAVE_UNCONFIRMED');

/**
 * The id in lower case.
 * @param {unknown} id
 * @param {string} refusal
 */
export function checkedId(id, refusal) {
  if (!isUuid(id)) throw invalid(refusal, 'INVALID_ID');
  return id.toLowerCase();
}

/**
 * The request got no answer. This module's own failures, such as a changed account, all carry a code.
 * @param {unknown} error
 */
export function isNetworkFailure(error) {
  const { status, code } = errorDetails(error);
  return !status && (typeof code !== 'string' || code === TIMED_OUT);
}

/** @param {unknown} error */
export function isUnavailable(error) {
  return isNetworkFailure(error) || Number(errorDetails(error).status) >= 500;
}

/**
 * The service has said no, and would say so again. An error page from something in between is no refusal:
 * taking it for one would empty the outbox.
 * @param {unknown} error
 */
export function isRefusal(error) {
  const { status = 0, code, data } = errorDetails(error);
  return REFUSING_STATUSES.includes(status) && code !== 'SERVICE_UNAVAILABLE' && typeof data !== 'string';
}

/**
 * A rejection handler for a read that the cache can answer.
 * @param {unknown} error
 */
export function ignoreNetworkFailure(error) {
  if (!isNetworkFailure(error)) throw error;
}
