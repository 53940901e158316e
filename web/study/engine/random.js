/** @typedef {() => number} Random A source of numbers in [0, 1). */

/**
 * The same seed always gives the same sequence: Mulberry32, started from the seed's FNV-1a hash.
 * @param {string} [seed]
 * @returns {Random}
 */
export function seededRandom(seed = 'lumaquill') {
  let state = 2166136261;
  for (let index = 0; index < seed.length; index += 1)
    state = Math.imul(state ^ seed.charCodeAt(index), 16777619);
  return () => {
    state = (state + 0x6d2b79f5) | 0;
    let mixed = Math.imul(state ^ (state >>> 15), state | 1);
    mixed ^= mixed + Math.imul(mixed ^ (mixed >>> 7), mixed | 61);
    return ((mixed ^ (mixed >>> 14)) >>> 0) / 2 ** 32;
  };
}

/**
 * @param {readonly number[]} range the lowest and the highest value
 * @param {Random} random
 */
export function rangeRandom([low, high], random) {
  return low + Math.floor(Math.min(0.999999, Math.max(0, random())) * (high - low + 1));
}

/**
 * A shuffled copy.
 * @template T
 * @param {readonly T[]} values
 * @param {Random} [random]
 */
export function shuffle(values, random = Math.random) {
  const shuffled = [...values];
  for (let last = shuffled.length - 1; last > 0; last -= 1) {
    const other = rangeRandom([0, last], random);
    [shuffled[last], shuffled[other]] = [shuffled[other], shuffled[last]];
  }
  return shuffled;
}

export function randomSuffix() {
  return Math.random().toString(36).slice(2, 9).padEnd(7, '0');
}
