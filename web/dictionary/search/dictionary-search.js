// Asks the current book, the offline pack and the server at once, and makes one ranked list of their answers.
import { deferred } from '../../lib/async.js';
import { readAliasIndex } from './alias-index.js';
import { bookHits } from './book-hits.js';
import {
  bestHits,
  dictionaryResultIdentity,
  MOST_RESULTS,
  normalizeDictionarySearchText,
  searchKey,
} from './hits.js';

/** @import { AliasIndex } from './alias-index.js' */

/**
 * @typedef {object} SearchResponse
 * @property {SearchHit[]} results
 * @property {boolean} [offline] the server did not answer
 * @property {boolean} [pending] more may come
 * @property {Promise<SearchResponse>} [followUp] the final response, on the first one of a stream
 *
 * @typedef {object} SearchOptions
 * @property {boolean} [streamLocal] answer with the first hits, and pass later lists to `onUpdate`
 * @property {(response: SearchResponse) => void} [onUpdate]
 * @property {AbortSignal} [signal]
 *
 * @typedef {ReturnType<typeof create>} DictionarySearch
 */

const MOST_BOOK_RESULTS = 20;

/**
 * @param {object} options
 * @param {() => readonly StudyItem[]} options.getWords
 * @param {() => string} options.currentBookTitle
 * @param {Pick<typeof LumaquillSearchPack, 'search'>} options.searchPack
 * @param {Pick<typeof LumaquillRareMeanings, 'lookupMeaning'>} options.rareMeanings
 * @param {(name: string, init: RequestInit) => Promise<Response>} options.fetchAsset
 * @param {App['cloud']['searchDictionary']} options.searchDictionary
 * @param {(what: string, error: unknown) => void} options.warn
 */
export function create({
  getWords,
  currentBookTitle,
  searchPack,
  rareMeanings,
  fetchAsset,
  searchDictionary,
  warn,
}) {
  /** @type {Promise<AliasIndex> | null} */
  let aliases = null;

  function loadDictionarySearchAliasIndex() {
    return (aliases ??= readAliasIndex(fetchAsset).catch((error) => {
      aliases = null;
      throw error;
    }));
  }

  /**
   * @param {string} text
   * @param {number} [limit]
   * @param {AliasIndex} [aliasIndex]
   */
  function localDictionaryResults(text, limit = MOST_BOOK_RESULTS, aliasIndex) {
    const query = searchKey(text);
    if (!query) return [];
    const search = { query, aliasTargets: aliasIndex?.get(query), bookTitle: currentBookTitle(), limit };
    return bookHits(getWords(), search);
  }

  /** @param {...readonly SearchHit[]} groups the most trusted first */
  function mergeDictionaryResults(...groups) {
    return bestHits(groups.flat(), MOST_RESULTS).map((hit) => {
      const meaning = rareMeanings.lookupMeaning(hit);
      return meaning && meaning !== hit.meaning_zh ? { ...hit, meaning_zh: meaning } : hit;
    });
  }

  /**
   * Calls `onHits` with the merged list at once and after each source, and resolves when all have answered.
   * @param {string} query
   * @param {AbortSignal | undefined} signal
   * @param {(results: SearchHit[]) => void} [onHits]
   * @returns {Promise<SearchResponse>}
   */
  async function askAllSources(query, signal, onHits) {
    /** @type {Record<'server' | 'pack' | 'book', SearchHit[]>} */
    const found = { server: [], pack: [], book: localDictionaryResults(query) };
    const merged = () => mergeDictionaryResults(found.server, found.pack, found.book);
    /** @type {(source: keyof typeof found) => (hits: object[]) => void} */
    const arrived = (source) => (hits) => {
      found[source] = /** @type {SearchHit[]} */ (hits);
      onHits?.(merged());
    };

    onHits?.(merged());
    const [server] = await Promise.allSettled([
      searchDictionary(query, MOST_RESULTS, { signal }).then(arrived('server')),
      searchPack
        .search(query, MOST_RESULTS)
        .then(arrived('pack'), (error) => warn('Offline search failed', error)),
      loadDictionarySearchAliasIndex().then(
        (index) =>
          index.has(searchKey(query)) && arrived('book')(localDictionaryResults(query, undefined, index)),
        (error) => warn('Search aliases unavailable', error),
      ),
    ]);

    const results = merged();
    if (server.status === 'rejected' && !results.length) throw server.reason;
    return { results, offline: server.status === 'rejected' };
  }

  /**
   * Fails only when the server does and nothing else has found anything.
   * @param {string} query
   * @param {SearchOptions} [options]
   * @returns {Promise<SearchResponse>}
   */
  async function searchGlobalDictionary(query, { streamLocal, onUpdate, signal } = {}) {
    if (!streamLocal) return askAllSources(query, signal);

    /** @type {ReturnType<typeof deferred<SearchHit[]>>} */
    const firstHits = deferred();
    let answered = false;
    const followUp = askAllSources(query, signal, (results) => {
      if (!results.length) return;
      if (answered) onUpdate?.({ results, pending: true });
      else firstHits.resolve(results);
      answered = true;
    });
    return Promise.race([
      firstHits.promise.then((results) => ({ results, pending: true, followUp })),
      followUp,
    ]);
  }

  return Object.freeze({
    normalizeDictionarySearchText,
    loadDictionarySearchAliasIndex,
    localDictionaryResults,
    dictionaryResultIdentity,
    mergeDictionaryResults,
    searchGlobalDictionary,
  });
}
