import { failure } from '../failure.js';

export const BLOCKED_KEYS = ['__proto__', 'prototype', 'constructor'];
const SECRET_KEY =
  /^(?:(?:access|refresh)[_-]?token|(?:api|private)[_-]?key|service[_-]?role(?:[_-]?key)?|authorization|password|secret)$/i;

/**
 * A deep copy that may be stored and sent to a model: without secrets, and without keys that reach a prototype.
 * @template T
 * @param {T} value
 * @returns {T}
 */
export function safeData(value) {
  return /** @type {T} */ (copy(value, new Set()));
}

/**
 * @param {unknown} value
 * @param {Set<object>} ancestors
 * @returns {unknown}
 */
function copy(value, ancestors) {
  if (typeof value === 'function') return undefined;
  if (value instanceof Date) return value.toJSON();
  if (typeof value !== 'object' || value === null) return value;
  if (ancestors.has(value)) throw failure('INVALID_TOOL_RESULT', '工具返回了循环数据');

  ancestors.add(value);
  const copied = Array.isArray(value)
    ? value.map((item) => copy(item, ancestors))
    : Object.fromEntries(
        Object.entries(value)
          .filter(([key]) => !BLOCKED_KEYS.includes(key))
          .map(([key, member]) => [key, SECRET_KEY.test(key) ? '[已隐藏]' : copy(member, ancestors)]),
      );
  ancestors.delete(value);
  return copied;
}
