// Turns a chosen hit into a study item, and opens it.
import { contentTypeOf, isPrivateContent, wordIdOf } from '../../lib/items.js';
import { isOwnEntry, searchKey } from './hits.js';

/** @typedef {typeof import('../../study/library/rows.js')} Rows */
/** @typedef {{ item: StudyItem, originRoute: string, result: SearchHit }} ResolvedHit */
/** @typedef {ReturnType<typeof create>} ResultController */

/**
 * @typedef {object} Options
 * @property {App['getState']} getState
 * @property {App['getOwnerId']} getOwnerId
 * @property {() => readonly StudyItem[]} getWords
 * @property {Rows['wordStudyItemFromRow']} wordStudyItemFromRow
 * @property {Rows['phraseStudyItemFromRow']} phraseStudyItemFromRow
 * @property {App['studyItems']['currentStudyContentByIdentity']} currentStudyContentByIdentity
 * @property {Pick<App['cloud'], 'getLearningItemByTargetKey' | 'getLearningItemsByIds'>} cloud
 * @property {Pick<typeof LumaquillSearchPack, 'status'>} searchPack
 * @property {Pick<typeof LumaquillRareMeanings, 'lookupMeaning'>} rareMeanings
 * @property {() => boolean} isMandatoryUpdateVisible
 * @property {() => Promise<unknown>} loadPrivateFavorites
 * @property {(item: StudyItem, originRoute: string) => unknown} openQuickStudy
 */

const ignore = () => null;

/** @param {Options} options */
export function create(options) {
  const { getState, getOwnerId, getWords, cloud, wordStudyItemFromRow, phraseStudyItemFromRow } = options;

  /**
   * For an entry that neither a book nor the server has given.
   * @param {SearchHit} hit
   * @returns {StudyItem}
   */
  function dictionaryFallbackStudyItem(hit) {
    if (hit.content_type === 'unmatched') return unmatchedItem(hit);
    const { target_key: key, display_text: text, meaning_zh, ipa_us, ipa_uk, source_label: book_name } = hit;
    const id = idOf(hit) || `pack:${key || text}`;
    const lowered = text.toLowerCase();
    const phrase = { phrase_id: id, phrase_key: key, display: text, normalized: lowered, meaning_zh };
    const word = {
      word_id: id,
      lemma: text,
      normalized_lemma: lowered,
      raw_meaning: meaning_zh,
      ipa_us,
      ipa_uk,
    };
    const item =
      hit.content_type === 'phrase'
        ? phraseStudyItemFromRow({ ...phrase, book_name })
        : wordStudyItemFromRow({ ...word, book_name });
    return { ...item, packPreview: true, officialKey: key };
  }

  /** @param {SearchHit} hit */
  function itemOfCurrentBook(hit) {
    const id = idOf(hit);
    const sameType = getWords().filter((item) => contentTypeOf(item) === hit.content_type);
    if (id) return sameType.find((item) => wordIdOf(item) === id);
    const key = searchKey(hit.target_key);
    return key ? sameType.find((item) => keysOf(item).some((own) => searchKey(own) === key)) : undefined;
  }

  /**
   * The current book's wording comes first. The server may be out of reach, which is no failure here.
   * @param {SearchHit} hit
   * @returns {Promise<StudyItem | null>}
   */
  async function findItem(hit) {
    const [type, id] = [hit.content_type, idOf(hit)];
    const loaded = hit.local_item ?? itemOfCurrentBook(hit);
    if (loaded) return loaded;
    const known = id ? options.currentStudyContentByIdentity(type, id) : null;
    if (type === 'unmatched') return known;

    const fromRow = type === 'phrase' ? phraseStudyItemFromRow : wordStudyItemFromRow;
    const byKey =
      hit.target_key && (await cloud.getLearningItemByTargetKey(type, hit.target_key).catch(ignore));
    if (byKey) return fromRow(byKey);
    if (known || !id) return known;
    const [wordIds, phraseIds] = type === 'phrase' ? [[], [id]] : [[id], []];
    const rows = await cloud.getLearningItemsByIds(wordIds, phraseIds).catch(ignore);
    const byId = rows?.words[0] ?? rows?.phrases[0];
    return byId ? fromRow(byId) : null;
  }

  /**
   * A copy, so that the book's own item keeps the meaning that questions are made from.
   * @param {StudyItem} item
   * @param {SearchHit} hit
   * @returns {StudyItem}
   */
  function withMeaningOfHit(item, hit) {
    const isOfficial = !isPrivateContent(item) && !item.completeEntry;
    const whole = options.rareMeanings.lookupMeaning(hit);
    if (whole && isOfficial)
      return { ...item, meaning: whole, dictionaryMeaning: whole, sourceMeaningOnly: false };

    const opened = { ...item };
    if (!hit.meaning_zh) return opened;
    if (!item.meaning || isOwnEntry(hit)) opened.meaning = hit.meaning_zh;
    if (hit.content_type === 'word' && !whole && !isOwnEntry(hit) && !isPrivateContent(item)) {
      opened.dictionaryMeaning = combined(item.dictionaryMeaning ?? '', hit.meaning_zh);
    }
    return opened;
  }

  /** The test that the same learner is still on the same screen. */
  function fenceScreen() {
    const [route, ownerId] = [getState().route, getOwnerId()];
    return () => getState().route === route && getOwnerId() === ownerId;
  }

  /**
   * False when the learner has moved on meanwhile.
   * @param {SearchHit} hit
   * @param {() => boolean} [stillCurrent]
   * @returns {Promise<ResolvedHit | false>}
   */
  async function resolveGlobalDictionaryResult(hit, stillCurrent = () => true) {
    const [originRoute, onSameScreen] = [getState().route, fenceScreen()];
    const found = await findItem(hit);
    if (!stillCurrent() || !onSameScreen() || options.isMandatoryUpdateVisible()) return false;

    const item = found ?? dictionaryFallbackStudyItem(hit);
    if (!item.word || !wordIdOf(item)) throw new Error('该词条暂时无法打开');
    return { item: withMeaningOfHit(item, hit), originRoute, result: hit };
  }

  /**
   * @param {SearchHit} hit
   * @param {() => boolean} [stillCurrent]
   */
  async function openGlobalDictionaryResult(hit, stillCurrent) {
    const resolved = await resolveGlobalDictionaryResult(hit, stillCurrent);
    if (!resolved) return false;
    await options.openQuickStudy(resolved.item, resolved.originRoute);
    if (resolved.item.packPreview) completePackPreview(resolved.item);
    return true;
  }

  /**
   * Such a word can be made a favourite, which records the pack that it came from.
   * @param {StudyItem} item
   */
  async function completePackPreview(item) {
    const onSameScreen = fenceScreen();
    options.loadPrivateFavorites().catch(ignore);
    const status = await options.searchPack.status().catch(ignore);
    if (status && onSameScreen()) item.packVersion = status.contentVersion;
  }

  return Object.freeze({
    dictionaryFallbackStudyItem,
    resolveGlobalDictionaryResult,
    openGlobalDictionaryResult,
  });
}

/** @param {SearchHit} hit */
function idOf(hit) {
  return { word: hit.word_id, phrase: hit.phrase_id, unmatched: hit.user_entry_id }[hit.content_type] ?? '';
}

/** @param {StudyItem} item */
function keysOf(item) {
  const own = contentTypeOf(item) === 'phrase' ? [item.phraseKey] : [item.normalizedLemma, item.word];
  return [...own, item.officialKey];
}

/**
 * @param {string} known
 * @param {string} added
 */
function combined(known, added) {
  if (added.includes(known)) return added;
  return known.includes(added) ? known : `${known}\n${added}`;
}

/**
 * @param {SearchHit} hit
 * @returns {StudyItem}
 */
function unmatchedItem(hit) {
  const id = idOf(hit);
  return {
    id,
    wordId: id,
    userEntryId: id,
    contentId: id,
    contentType: 'unmatched',
    entityType: 'unmatched',
    word: hit.display_text,
    rawWord: hit.display_text,
    normalizedLemma: hit.display_text.toLowerCase(),
    meaning: hit.meaning_zh,
    bookName: hit.source_label || '我的导入词书',
    example: '',
    collocations: [],
    ipaUs: '',
    ipaUk: '',
  };
}
