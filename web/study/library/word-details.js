import { Signal } from '../../app/hooks.js';
import { DAY_MS, MINUTE_MS } from '../../lib/dates.js';
import { isAbortError } from '../../lib/errors.js';
import { contentTypeOf, wordIdOf } from '../../lib/items.js';
import { unique } from '../../lib/values.js';
import { createContentStore } from './content-store.js';

/**
 * @typedef {Record<(typeof LISTS)[number], Record<string, any>[]>
 *   & { wordId: string, contentVersion: string | null, cacheSchemaVersion: string, updatedAt: number }} WordDetail
 */

const LISTS = /** @type {const} */ ([
  'phrases',
  'inflections',
  'derivations',
  'families',
  'examples',
  'senses',
]);
const CACHE_SCHEMA_VERSION = 'v15-reviewed-rare-meanings-1';
const FRESH_FOR_MS = 7 * DAY_MS;
const RETRY_AFTER_MS = MINUTE_MS;
/** Previews from the offline dictionary and the guest library, which the server does not know. */
const LOCAL_ID = /^(pack|guest):/;

/**
 * What the detail tabs show of a word, cached in memory and on disk.
 * @param {App} app
 */
export function createWordDetails(app) {
  /** @type {ReturnType<typeof createContentStore<WordDetail>>} */
  const store = createContentStore(app.openContentDatabase, 'word_details');
  /** @type {Signal<[wordIds: string[]]>} The details of these words have arrived, or failed to. */
  const changed = new Signal();
  /** @type {Map<string, WordDetail>} */
  const details = new Map();
  /** @type {Map<string, Promise<void>>} */
  const inFlight = new Map();
  /** @type {Map<string, number>} */
  const retryAt = new Map();

  /** @returns {string | null} */
  function contentVersion() {
    const versions = [app.catalog.contentVersion('word'), app.catalog.contentVersion('phrase')];
    return versions.some(Boolean) ? versions.join('|') : null;
  }

  /** @param {string} id */
  function isFresh(id) {
    const detail = details.get(id);
    const version = contentVersion();
    if (detail?.cacheSchemaVersion !== CACHE_SCHEMA_VERSION) return false;
    return Date.now() - detail.updatedAt < FRESH_FOR_MS && (!version || version === detail.contentVersion);
  }

  /**
   * Never rejects. Returns at once when every word has details, however old, unless `waitForFresh` is set.
   * @param {readonly StudyItem[]} items
   * @param {{ signal?: AbortSignal, force?: boolean, waitForFresh?: boolean }} [options]
   */
  async function warmWordStudyDetails(items, { signal, force = false, waitForFresh = false } = {}) {
    const words = items.filter((item) => contentTypeOf(item) === 'word');
    const ids = unique(words.flatMap((item) => wordIdOf(item) ?? [])).filter((id) => !LOCAL_ID.test(id));
    await readFromDisk(ids.filter((id) => !details.has(id)));

    const wanted = ids.filter((id) => !inFlight.has(id) && (force || (!isFresh(id) && !hasFailed(id))));
    if (wanted.length && app.getOwnerId()) {
      const fetching = fetchDetails(wanted, signal);
      for (const id of wanted) inFlight.set(id, fetching);
    }
    await Promise.all(ids.filter((id) => waitForFresh || !details.has(id)).map((id) => inFlight.get(id)));
  }

  /** @param {string[]} ids */
  async function readFromDisk(ids) {
    const found = (ids.length ? await store.get(ids) : []).filter(({ wordId }) => !details.has(wordId));
    for (const detail of found) details.set(detail.wordId, detail);
    if (found.length) changed.emit(found.map(({ wordId }) => wordId));
  }

  /**
   * @param {string[]} ids
   * @param {AbortSignal} [signal]
   */
  async function fetchDetails(ids, signal) {
    try {
      const rows = await app.cloud.getWordStudyDetails(ids, { signal });
      const fetched = ids.map((id) => detailOf(id, rows, contentVersion()));
      for (const detail of fetched) details.set(detail.wordId, detail);
      ids.forEach((id) => retryAt.delete(id));
      store.put(fetched);
    } catch (error) {
      if (!isAbortError(error)) ids.forEach((id) => retryAt.set(id, Date.now() + RETRY_AFTER_MS));
    }
    ids.forEach((id) => inFlight.delete(id));
    changed.emit(ids);
  }

  /** @param {string} id */
  function hasFailed(id) {
    return (retryAt.get(id) ?? 0) > Date.now();
  }

  return {
    changed,
    warmWordStudyDetails,
    hasFailed,
    /** @param {string} wordId */
    detailFor: (wordId) => details.get(wordId) ?? null,
  };
}

/**
 * A word that the server has nothing on gets empty lists, so that it is not asked for again and again.
 * @param {string} wordId
 * @param {Record<(typeof LISTS)[number], Record<string, any>[]>} rows
 * @param {string | null} contentVersion
 * @returns {WordDetail}
 */
function detailOf(wordId, rows, contentVersion) {
  const own = LISTS.map((list) => {
    const column = list === 'derivations' ? 'source_word_id' : 'word_id';
    return [list, rows[list].filter((row) => row[column] === wordId)];
  });
  const stamp = { wordId, contentVersion, cacheSchemaVersion: CACHE_SCHEMA_VERSION, updatedAt: Date.now() };
  return { ...stamp, ...Object.fromEntries(own) };
}
