import { errorWith } from '../../../lib/errors.js';
import { chunks, unique } from '../../../lib/values.js';
import { whenNotFound } from '../failures.js';
import { RECORD_PAGE_SIZE, firstRowBy, query } from '../query.js';
import { contentCalls } from './content.js';
import { markCalls } from './marks.js';

/** @import { CallOptions, Row } from '../types.js' */

const IDS_PER_LOAD = 200;
const BOOKS =
  'personal_wordbooks?select=id,name,is_system,is_default,created_at,updated_at&order=created_at,id';
const ITEMS = 'personal_wordbook_items?select=wordbook_id,word_id,created_at&order=wordbook_id,word_id';

/**
 * Favourites from before the private library, read once to move them there.
 * @param {import('../core.js').Core} cloud
 */
export function legacyFavoriteCalls(cloud) {
  /**
   * The official word or phrase for each id that the rows name.
   * @param {Row[]} rows
   * @param {CallOptions} call
   */
  async function loadContent(rows, call) {
    /** @param {string} column */
    const batchesOf = (column) =>
      chunks(unique(rows.map((row) => row[column]).filter(Boolean)), IDS_PER_LOAD);
    const { getLearningItemsByIds } = contentCalls(cloud);
    const words = [];
    const phrases = [];
    for (const ids of batchesOf('word_id')) words.push(...(await getLearningItemsByIds(ids, [], call)).words);
    for (const ids of batchesOf('phrase_id'))
      phrases.push(...(await getLearningItemsByIds([], ids, call)).phrases);
    return new Map([...firstRowBy(words, 'word_id'), ...firstRowBy(phrases, 'phrase_id')]);
  }

  /** @param {CallOptions} options */
  async function read(options) {
    const { user, call } = await cloud.requireOwner(options);
    /** @type {(table: string) => Promise<Row[]>} */
    const readOwn = (table) =>
      cloud.pagedRest(table + query`&user_id=eq.${user.id}`, RECORD_PAGE_SIZE, call).catch(whenNotFound([]));
    const [books, items, allMarks] = await Promise.all([
      readOwn(BOOKS),
      readOwn(ITEMS),
      markCalls(cloud).getOwnContentMarks(call),
    ]);
    const marks = Object.values(allMarks)
      .flat()
      .filter((mark) => mark.is_favorite);
    const content = await loadContent([...items, ...marks], call);
    /** @param {Row[]} rows */
    const described = (rows) =>
      rows
        .map((row) => describe(row, content.get(row.word_id ?? row.phrase_id)))
        .filter((row) => row.target_key);
    return { books, items: described(items), marks: described(marks) };
  }

  return {
    /** @param {CallOptions} [options] */
    readLegacyFavorites(options) {
      const call = cloud.pinned(options);
      return read(call).finally(() => {
        if (cloud.isSessionIdentityCurrent(call.sessionIdentity)) return;
        throw errorWith('账号已切换，请重新打开', { code: 'ACCOUNT_CHANGED' });
      });
    },
  };
}

/**
 * @param {Row} row
 * @param {Row} [official]
 * @returns {Row}
 */
function describe(row, official = {}) {
  const displayText = official.lemma || official.display || row.display_text || '';
  const described = {
    ...row,
    display_text: displayText,
    meaning_zh: official.raw_meaning || official.meaning_zh || row.meaning_zh || '',
    ipa_uk: official.ipa_uk ?? '',
    ipa_us: official.ipa_us ?? '',
  };
  if (row.user_entry_id) return { ...described, content_type: 'unmatched', target_key: row.user_entry_id };
  if (row.phrase_id)
    return { ...described, content_type: 'phrase', target_key: official.phrase_key || row.phrase_id };
  return {
    ...described,
    content_type: 'word',
    target_key: official.normalized_lemma || displayText.toLowerCase(),
  };
}
