import { errorDetails, errorWith } from '../lib/errors.js';

/**
 * @param {string} code
 * @param {string} message for the learner
 * @param {{ details?: unknown, recoverable?: boolean }} [more] `recoverable` lets the model correct its call
 */
export function failure(code, message, more) {
  return errorWith(message, { ...more, code });
}

/**
 * A field of a failure. The gateway's refusals keep theirs in `data`.
 * @param {unknown} error
 * @param {'code' | 'details' | 'recoverable' | 'usage' | 'quota' | 'operationId'} field
 */
export function failureField(error, field) {
  /** @type {Record<string, any>} */
  const details = errorDetails(error);
  return details[field] || details.data?.[field];
}

/** @param {unknown} error */
export function codeOf(error) {
  const code = failureField(error, 'code');
  return typeof code === 'string' ? code : '';
}
