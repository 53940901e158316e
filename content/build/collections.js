/**
 * @template T
 * @param {Iterable<T>} items
 */
export function unique(items) {
  return [...new Set(items)];
}

/**
 * The first item of each key, in their order.
 * @template T
 * @param {T[]} items
 * @param {(item: T) => string} keyOf
 */
export function uniqueBy(items, keyOf) {
  return [...groupBy(items, keyOf).values()].map(([first]) => first);
}

/**
 * @template T
 * @param {Iterable<T>} items
 * @param {(item: T) => string} keyOf
 */
export function groupBy(items, keyOf) {
  return indexBy(items, (item) => [keyOf(item)]);
}

/**
 * Files each item under every one of its keys.
 * @template T
 * @param {Iterable<T>} items
 * @param {(item: T) => Iterable<string>} keysOf
 */
export function indexBy(items, keysOf) {
  /** @type {Map<string, T[]>} */
  const index = new Map();
  for (const item of items) {
    for (const key of keysOf(item)) {
      const filed = index.get(key);
      if (filed) filed.push(item);
      else index.set(key, [item]);
    }
  }
  return index;
}
