import { errorMessage, isDenial } from './errors.js';

/**
 * @template T
 * @typedef {object} Entry
 * @property {T | null} data the last good answer
 * @property {unknown} error of the last read, or null
 * @property {number} readAt when the last read ended; 0 while a new one is owed
 * @property {Promise<T> | null} running
 */

/**
 * @template T
 * @typedef {{ data: T | null, error: string, loading: boolean }} ReadView
 */

/**
 * Answers of the server that a screen paints at once and refreshes behind the paint. They are forgotten when
 * the actor changes, and an answer that is overtaken by that or by `invalidate` is never kept.
 * @template T
 * @param {object} options
 * @param {() => string} options.getActor changes with the account, its role and its session
 * @param {(key: string) => void} [options.onSettled] a read has ended, well or not
 * @param {() => number} [options.now]
 */
export function createCachedReads({ getActor, onSettled = () => {}, now = () => Date.now() }) {
  /** @type {Map<string, Entry<T>>} */
  const entries = new Map();
  let actor = '';

  function ownEntries() {
    if (actor !== getActor()) entries.clear();
    actor = getActor();
    return entries;
  }

  /** @param {string} key */
  function entryOf(key) {
    const entry = ownEntries().get(key) ?? { data: null, error: null, readAt: 0, running: null };
    entries.set(key, entry);
    return entry;
  }

  /** @type {(entry: Entry<T>, maxAge: number) => boolean} */
  const isFresh = (entry, maxAge) => entry.readAt > 0 && Math.abs(now() - entry.readAt) < maxAge;

  /**
   * @param {string} key
   * @param {() => Promise<T>} read
   */
  function refresh(key, read) {
    const entry = entryOf(key);
    if (entry.running) return entry.running;
    const running = (entry.running = read());
    /** @param {Partial<Entry<T>>} outcome */
    const settle = (outcome) => {
      if (ownEntries().get(key)?.running !== running) return;
      Object.assign(entry, outcome, { running: null, readAt: now() });
      onSettled(key);
    };
    running.then(
      (data) => settle({ data, error: null }),
      // Somebody who has lost the right to it must not go on seeing the old answer.
      (error) => settle({ error, data: isDenial(error) ? null : entry.data }),
    );
    return running;
  }

  /**
   * @param {string} key
   * @returns {ReadView<T>}
   */
  function peek(key) {
    const { data, error, running } = entryOf(key);
    return {
      data,
      error: error && !running ? errorMessage(error, '请稍后重试') : '',
      loading: Boolean(running),
    };
  }

  /** @param {string} prefix */
  const under = (prefix) => [...entries].filter(([key]) => key.startsWith(prefix));

  return {
    peek,

    /**
     * For a painter: what is known now. Starts a read when that is older than `maxAge`. A failure counts as
     * an answer, so that painting it does not ask again.
     * @type {(key: string, maxAge: number, read: () => Promise<T>) => ReadView<T>}
     */
    view(key, maxAge, read) {
      if (!isFresh(entryOf(key), maxAge)) refresh(key, read);
      return peek(key);
    },

    /** @type {(key: string, maxAge: number, read: () => Promise<T>) => Promise<T>} */
    async load(key, maxAge, read) {
      const entry = entryOf(key);
      if (entry.data && !entry.error && isFresh(entry, maxAge)) return entry.data;
      const data = await refresh(key, read);
      if (ownEntries().get(key) !== entry) throw new Error('账号已切换，请重新读取');
      return data;
    },

    /** The answers under these keys stay on show, but are read again at their next use. */
    invalidate(prefix = '') {
      for (const [, entry] of under(prefix)) Object.assign(entry, { readAt: 0, running: null });
    },

    /** What failed is tried again at its next use. */
    forgetFailures() {
      for (const entry of entries.values()) if (entry.error) Object.assign(entry, { error: null, readAt: 0 });
    },

    reset: () => entries.clear(),
  };
}
