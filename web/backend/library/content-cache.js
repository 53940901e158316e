// Decides when cached public content (the catalogue, a book's rows, pronunciations) is fresh enough.

import { shared } from '../../lib/async.js';
import { DAY_MS, HOUR_MS, MINUTE_MS } from '../../lib/dates.js';

/**
 * @template [Data=any]
 * @typedef {{ cacheKey: string, schemaVersion: number, contentVersion: string | null, cachedAt: number, data: Data }} ContentRecord
 */
/** @typedef {ReturnType<typeof create>} ContentCache */

export const SCHEMA = 1;
export const CATALOG_TTL = 6 * HOUR_MS;
export const CONTENT_TTL = 7 * DAY_MS;
export const RETRY_DELAY = MINUTE_MS;

/** A record from further ahead than this was written under a wrong clock, and would stay fresh too long. */
const CLOCK_TOLERANCE_MS = 5 * MINUTE_MS;

/**
 * @param {string} type
 * @param {string} code
 * @param {string} [sequence]
 */
export function bookKey(type, code, sequence = 'smart') {
  const book = encodeURIComponent(code);
  return type === 'phrase' ? `book:phrase:${book}:source` : `book:word:${book}:${sequence}`;
}

/**
 * @param {ContentRecord | null | undefined} record
 * @param {{ ttl?: number, version?: string | null, now?: number }} [options]
 */
export function isFresh(record, { ttl = CONTENT_TTL, version, now = Date.now() } = {}) {
  if (record?.schemaVersion !== SCHEMA || !record.cachedAt) return false;
  const age = now - record.cachedAt;
  return age < ttl && age >= -CLOCK_TOLERANCE_MS && (!version || record.contentVersion === version);
}

/**
 * @template Database
 * @param {object} options
 * @param {() => Promise<Database | null>} options.openDatabase
 * @param {(database: Database, key: string) => Promise<ContentRecord | undefined>} options.read
 * @param {(database: Database, record: ContentRecord) => Promise<unknown>} options.write
 * @param {() => number} [options.now]
 */
export function create({ openDatabase, read, write, now = () => Date.now() }) {
  /** @type {Map<string, ContentRecord>} */
  const memory = new Map();
  /** @type {Map<string, Promise<ContentRecord>>} */
  const refreshes = new Map();
  /** @type {Map<string, { time: number, error: unknown }>} */
  const failures = new Map();

  /**
   * The disk is only a cache: without it the content still loads.
   * @template T
   * @param {(database: Database) => Promise<T>} work
   */
  async function onDisk(work) {
    try {
      const database = await openDatabase();
      return database ? await work(database) : undefined;
    } catch {
      return undefined;
    }
  }

  /** @param {string} key */
  async function peek(key) {
    if (!memory.has(key)) {
      const stored = await onDisk((database) => read(database, key));
      if (!memory.has(key) && stored?.schemaVersion === SCHEMA && stored.data != null)
        memory.set(key, stored);
    }
    return memory.get(key) ?? null;
  }

  /**
   * @param {string} cacheKey
   * @param {unknown} data
   * @param {string | null | undefined} version
   * @param {number} cachedAt
   */
  async function keep(cacheKey, data, version, cachedAt) {
    /** @type {ContentRecord} */
    const record = { cacheKey, schemaVersion: SCHEMA, contentVersion: version ?? null, cachedAt, data };
    memory.set(cacheKey, record);
    await onDisk((database) => write(database, record));
    return record;
  }

  /**
   * @param {string} key
   * @param {() => Promise<unknown>} loader
   * @param {string | null | undefined} version
   */
  function refresh(key, loader, version) {
    return shared(refreshes, key, async () => {
      try {
        const data = await loader();
        if (data == null) throw new Error('词库数据为空');
        failures.delete(key);
        return await keep(key, data, version, now());
      } catch (error) {
        failures.set(key, { time: now(), error });
        throw error;
      }
    });
  }

  /** @param {string} key */
  function recentFailure(key) {
    const failure = failures.get(key);
    return failure && now() - failure.time < RETRY_DELAY ? failure : null;
  }

  return Object.freeze({
    peek,

    /**
     * Gives a key content from elsewhere, unless it has some. By default that content is already stale.
     * @param {string} key
     * @param {unknown} data
     * @param {{ version?: string | null, cachedAt?: number }} [options]
     */
    async seed(key, data, { version, cachedAt = 0 } = {}) {
      await peek(key);
      return memory.get(key) ?? keep(key, data, version, cachedAt);
    },

    /**
     * A cached record is returned at once, with `refresh` running behind it when it is stale.
     * @template Data
     * @param {string} key
     * @param {() => Promise<Data | null>} loader
     * @param {{ ttl?: number, version?: string | null, force?: boolean }} [options] `force` is the learner
     *   asking again: it refreshes even a fresh record, and does not wait out an earlier failure
     * @returns {Promise<ContentRecord<Data> & { source: 'cache' | 'network', refresh: Promise<ContentRecord<Data>> | null }>}
     */
    async load(key, loader, { ttl = CONTENT_TTL, version, force = false } = {}) {
      const cached = await peek(key);
      const failure = force ? null : recentFailure(key);
      if (!cached) {
        if (failure) throw failure.error;
        return { ...(await refresh(key, loader, version)), source: 'network', refresh: null };
      }
      if (failure || (!force && isFresh(cached, { ttl, version, now: now() }))) {
        return { ...cached, source: 'cache', refresh: null };
      }
      const refreshing = refresh(key, loader, version);
      // The caller has its content, and need not care how the refresh ends.
      refreshing.catch(() => {});
      return { ...cached, source: 'cache', refresh: refreshing };
    },
  });
}
