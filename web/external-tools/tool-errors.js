import { errorDetails, errorMessage, errorWith } from '../lib/errors.js';

/** @param {ToolError} error */
export function refusal({ code, message }) {
  return errorWith(message, { code });
}

/**
 * What a tool is told about anything that was thrown.
 * @param {unknown} thrown
 * @param {ToolError} fallback
 * @returns {ToolError}
 */
export function toolErrorOf(thrown, fallback) {
  const { code } = errorDetails(thrown);
  return {
    // The code of a DOMException is a number.
    code: typeof code === 'string' && code ? code : fallback.code,
    message: errorMessage(thrown, fallback.message),
  };
}
