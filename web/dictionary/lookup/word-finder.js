// Finds the entry of a word as it stands in a sentence, asking the nearest source first.
import { contentTypeOf, wordIdOf } from '../../lib/items.js';
import { exampleLookupVariants, tokenOf } from './word-forms.js';

/** @import { DictionarySearch } from '../search/dictionary-search.js' */
/** @import { ResultController } from '../search/result-controller.js' */

/**
 * @typedef {{ item?: StudyItem | null, result?: SearchHit, offline?: boolean }} WordMatch
 *
 * @typedef {object} FinderOptions
 * @property {() => StudyItem | null} getCurrentItem the one on the study screen
 * @property {Pick<App['wordDetails'], 'detailFor' | 'warmWordStudyDetails'>} wordDetails
 * @property {Pick<typeof LumaquillSearchPack, 'search'>} searchPack
 * @property {DictionarySearch['localDictionaryResults']} localDictionaryResults
 * @property {DictionarySearch['searchGlobalDictionary']} searchGlobalDictionary
 * @property {ResultController['resolveGlobalDictionaryResult']} resolveGlobalDictionaryResult
 *
 * @typedef {{ token: string, stillCurrent: () => boolean, report: (result: SearchHit) => unknown }} Request
 */

const MOST_HITS = 12;
/** The pack's score for a word of which the query is a form. */
const FORM_SCORE = 2;
const NAME_FIELDS = ['word', 'rawWord', 'normalizedLemma', 'officialKey', 'originalWord'];

/** @param {FinderOptions} options */
export function createWordFinder(options) {
  const { getCurrentItem, wordDetails, resolveGlobalDictionaryResult: resolve } = options;

  /**
   * @param {Record<string, any> | null | undefined} item
   * @param {string[]} tokens
   */
  function itemMatches(item, tokens) {
    if (!item) return false;
    const forms = wordDetails.detailFor(wordIdOf(item) ?? '')?.inflections.map((row) => row.form_text) ?? [];
    return [...NAME_FIELDS.map((name) => item[name]), ...forms].some((text) =>
      tokens.includes(tokenOf(text)),
    );
  }

  /**
   * @param {SearchHit} hit
   * @param {string[]} tokens
   */
  function isCandidate(hit, tokens) {
    const named = [hit.display_text, hit.target_key].some((text) => tokens.includes(tokenOf(text)));
    return hit.content_type !== 'phrase' && (named || itemMatches(hit.local_item, tokens));
  }

  /** @param {string} token */
  function currentItemFor(token) {
    const item = getCurrentItem();
    return contentTypeOf(item) === 'word' && itemMatches(item, [token]) ? item : null;
  }

  /**
   * @param {Request} request
   * @returns {Promise<WordMatch | null>}
   */
  async function findOnDevice({ token, stillCurrent, report }) {
    const variants = new Set(exampleLookupVariants(token));
    for (const variant of variants) {
      /** @param {SearchHit} hit */
      const fits = (hit) => isCandidate(hit, [token, variant]);
      const inBook = options.localDictionaryResults(variant, MOST_HITS).find(fits);
      if (inBook) return { item: inBook.local_item, result: inBook, offline: true };

      const hits = await options.searchPack.search(variant, MOST_HITS).catch(() => []);
      if (!stillCurrent()) return null;
      const result = hits.find(fits);
      if (result) {
        report(result);
        const resolved = await resolve(result, stillCurrent).catch(() => null);
        return { item: resolved ? resolved.item : currentItemFor(token), result, offline: true };
      }
      // The pack knows forms that no rule would guess, such as "began". Their words are tried last.
      const lemmas = variant === token ? hits.filter((hit) => hit.match_score === FORM_SCORE) : [];
      for (const lemma of lemmas) variants.add(tokenOf(lemma.display_text));
    }
    return null;
  }

  /**
   * @param {Request} request
   * @returns {Promise<WordMatch | null>}
   */
  async function findEverywhere({ token, stillCurrent, report }) {
    for (const variant of exampleLookupVariants(token)) {
      if (!stillCurrent()) return null;
      const tokens = [token, variant];
      const { results, offline } = await options.searchGlobalDictionary(variant);
      for (const result of results.filter((hit) => isCandidate(hit, tokens))) {
        report(result);
        const resolved = await resolve(result, stillCurrent);
        if (resolved && itemMatches(resolved.item, tokens)) return { item: resolved.item, result, offline };
      }
    }
    return null;
  }

  /**
   * @param {string} rawWord
   * @param {() => boolean} [stillCurrent]
   * @param {{ onMatch?: (match: WordMatch) => void }} [hooks] hears of a meaning before its item is known
   * @returns {Promise<WordMatch | null>}
   */
  return async function lookupExampleWord(rawWord, stillCurrent = () => true, { onMatch } = {}) {
    const token = tokenOf(rawWord);
    if (!token) return null;
    /** @param {SearchHit} result */
    const report = (result) => result.meaning_zh && stillCurrent() && onMatch?.({ result });
    const request = { token, stillCurrent, report };
    const asCurrentItem = () => {
      const item = currentItemFor(token);
      return item && { item };
    };

    const nearby = asCurrentItem() ?? (await findOnDevice(request));
    if (nearby || !stillCurrent()) return nearby;
    const current = getCurrentItem();
    if (current) await wordDetails.warmWordStudyDetails([current], { waitForFresh: true });
    return asCurrentItem() ?? findEverywhere(request);
  };
}
