/**
 * A copy as JSON would store it.
 * @template T
 * @param {T} value
 * @returns {T}
 */
export function deepClone(value) {
  return value === undefined ? value : JSON.parse(JSON.stringify(value));
}

/**
 * @param {unknown} value
 * @returns {value is Record<string, any>}
 */
export function isRecord(value) {
  return typeof value === 'object' && value !== null && !Array.isArray(value);
}

/**
 * @param {number} value
 * @param {number} min
 * @param {number} max
 */
export function clamp(value, min, max) {
  return Math.min(max, Math.max(min, value));
}

/**
 * `value` when it is one of `allowed`, else `fallback`.
 * @template const T, const F
 * @param {unknown} value
 * @param {readonly T[]} allowed
 * @param {F} fallback
 * @returns {T | F}
 */
export function oneOf(value, allowed, fallback) {
  return allowed.find((candidate) => candidate === value) ?? fallback;
}

/**
 * @template T
 * @param {Iterable<T>} values
 */
export function unique(values) {
  return [...new Set(values)];
}

/**
 * The known ids of `order` without repeats, then the missing ones in their default order.
 * @template T
 * @param {unknown} order
 * @param {readonly T[]} defaults
 * @returns {T[]}
 */
export function completeOrder(order, defaults) {
  const known = Array.isArray(order) ? order.filter((id) => defaults.includes(id)) : [];
  return unique([...known, ...defaults]);
}

/**
 * @template T
 * @param {readonly T[]} values
 * @param {number} size
 */
export function chunks(values, size) {
  return Array.from({ length: Math.ceil(values.length / size) }, (_, index) =>
    values.slice(index * size, (index + 1) * size),
  );
}

/**
 * Makes a value on first use and keeps it.
 * @template T
 * @param {() => T} make
 * @returns {() => T}
 */
export function lazy(make) {
  /** @type {{ value: T } | undefined} */
  let made;
  return () => (made ??= { value: make() }).value;
}
