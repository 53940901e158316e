import { createHash } from 'node:crypto';

const VERSION_DIGITS = 12;

/** @param {string | Uint8Array} data */
export function sha256(data) {
  return createHash('sha256').update(data).digest('hex');
}

/**
 * A version text that changes exactly when the content does.
 * @param {string} label
 * @param {unknown} content
 */
export function contentVersion(label, content) {
  return `${label}-${sha256(JSON.stringify(content)).slice(0, VERSION_DIGITS)}`;
}
