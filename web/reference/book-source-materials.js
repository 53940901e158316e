// Examples and distinctions that belong to one official book rather than to the word.
import { shared } from '../lib/async.js';
import { readDataFile } from '../lib/data-files.js';
import { errorMessage } from '../lib/errors.js';
import { contentTypeOf, isPrivateContent } from '../lib/items.js';
import { keyOf, normalizeData } from './material-data.js';

export { keyOf, normalizeData };

/** @import { ItemLike } from '../lib/items.js' */
/** @import { MaterialEntry, Materials } from './material-data.js' */

/**
 * @typedef {object} MaterialsView
 * @property {boolean} eligible
 * @property {boolean} rare the book is one of rare senses
 * @property {'idle' | 'loading' | 'ready' | 'error'} status
 * @property {MaterialEntry | null} entry
 * @property {string} error
 */

export const DATA_URL = 'tianjin-gaokao-2027-materials.json';
export const RARE_DATA_URL = 'postgrad-rare-examples.json';
export const BOOK_CODE = 'tianjin_gaokao_2027';
export const PHRASE_BOOK_CODE = 'phrase_tianjin_gaokao_2027';

const RARE_BOOK_CODES = ['postgrad_rare_core', 'postgrad_rare_extended'];
const DATASETS = {
  book: { url: DATA_URL, bookCode: BOOK_CODE },
  rare: { url: RARE_DATA_URL, bookCode: 'postgrad_rare' },
};
const DEFAULT_TIMEOUT_MS = 10_000;

/** @typedef {keyof typeof DATASETS} DatasetName */

/**
 * Where an item's materials are, or null when its book has none.
 * @param {ItemLike} item
 * @param {string} [contextBookCode] for an item that does not name its book
 * @returns {{ dataset: DatasetName, list: keyof Materials, key: string } | null}
 */
export function scopeOf(item, contextBookCode = '') {
  if (!item || item.completeEntry || isPrivateContent(item)) return null;
  const bookCode = item.bookCode || contextBookCode;
  if (contentTypeOf(item) === 'phrase') {
    const key = keyOf(item.phrase || item.display || item.word || item.normalizedLemma);
    return bookCode === PHRASE_BOOK_CODE ? { dataset: 'book', list: 'phrases', key } : null;
  }
  const key = keyOf(item.normalizedLemma || item.word || item.lemma);
  if (RARE_BOOK_CODES.includes(bookCode)) return { dataset: 'rare', list: 'words', key };
  return bookCode === BOOK_CODE ? { dataset: 'book', list: 'words', key } : null;
}

/**
 * @param {object} options
 * @param {() => string} options.getContextBookCode
 * @param {(url: string, init: RequestInit) => Promise<unknown>} [options.fetchData]
 * @param {number} [options.timeoutMs]
 */
export function create({ getContextBookCode, fetchData = readFile, timeoutMs = DEFAULT_TIMEOUT_MS }) {
  /** @type {Map<DatasetName, Materials>} */
  const loaded = new Map();
  /** @type {Map<DatasetName, Promise<void>>} */
  const loading = new Map();
  /** @type {Map<DatasetName, string>} */
  const failures = new Map();

  /**
   * @param {ItemLike} item
   * @returns {MaterialsView}
   */
  function viewFor(item) {
    const scope = scopeOf(item, getContextBookCode());
    if (!scope) return { eligible: false, rare: false, status: 'idle', entry: null, error: '' };
    const { dataset, list, key } = scope;
    const entry = loaded.get(dataset)?.[list].get(key) ?? null;
    const error = failures.get(dataset) ?? '';
    return { eligible: true, rare: dataset === 'rare', status: statusOf(dataset), entry, error };
  }

  /** @param {DatasetName} dataset */
  function statusOf(dataset) {
    if (loaded.has(dataset)) return 'ready';
    if (loading.has(dataset)) return 'loading';
    return failures.has(dataset) ? 'error' : 'idle';
  }

  /**
   * Never rejects: a failure is in the view, and the next call tries again.
   * @param {ItemLike} item
   * @param {boolean} [force]
   */
  async function loadFor(item, force = false) {
    const dataset = scopeOf(item, getContextBookCode())?.dataset;
    if (dataset && (force || !loaded.has(dataset)))
      await shared(loading, dataset, () => read(dataset, force));
    return viewFor(item);
  }

  /**
   * @param {DatasetName} dataset
   * @param {boolean} force
   */
  async function read(dataset, force) {
    const { url, bookCode } = DATASETS[dataset];
    failures.delete(dataset);
    let timer;
    const timeout = new Promise((_, reject) => {
      timer = setTimeout(() => reject(new Error('词书资料读取超时')), timeoutMs);
    });
    try {
      const file = await Promise.race([fetchData(url, { cache: force ? 'reload' : 'default' }), timeout]);
      loaded.set(dataset, normalizeData(file, bookCode));
    } catch (error) {
      failures.set(dataset, errorMessage(error, '词书资料读取失败'));
    } finally {
      clearTimeout(timer);
    }
  }

  /** @param {ItemLike} item */
  function examScopeFor(item) {
    const scope = scopeOf(item, getContextBookCode());
    return scope && (scope.dataset === 'rare' ? 'kaoyan' : 'gaokao');
  }

  return { viewFor, loadFor, examScopeFor };
}

/**
 * @param {string} url
 * @param {RequestInit} init
 */
function readFile(url, init) {
  return readDataFile(url, '词书资料读取失败', init);
}
