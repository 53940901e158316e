import { sha256Hex } from '../../lib/ids.js';

/**
 * The id of one of several writes that a tool call makes. A retry of the call derives the same one.
 * @param {string} operationId
 * @param {string} label
 */
export async function childOperationId(operationId, label) {
  const digits = [...(await sha256Hex(`${operationId}:${label}`)).slice(0, 32)];
  digits[12] = '4';
  digits[16] = (8 + (parseInt(digits[16], 16) % 4)).toString(16);
  return digits.join('').replace(/^(.{8})(.{4})(.{4})(.{4})/, '$1-$2-$3-$4-');
}
