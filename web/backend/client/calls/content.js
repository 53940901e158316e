import { errorWith } from '../../../lib/errors.js';
import { isUuid } from '../../../lib/ids.js';
import { unique } from '../../../lib/values.js';
import { isNotFound, whenNotFound } from '../failures.js';
import { RECORD_PAGE_SIZE, boundedInteger, columns, firstRowBy, query } from '../query.js';
import { idBatches } from '../rest.js';

/** @import { CallOptions, Row } from '../types.js' */
/** @typedef {{ code?: string } | string | null | undefined} BookOrCode */

const WORDBOOK_COLUMNS = columns`id code name source_name source_version source_file_sha256 source_count
  unique_count sort_order is_active content_license_status metadata`;
const PHRASE_BOOK_COLUMNS = columns`id code name exam level source_count sort_order source_file is_active
  learning_strategy`;
const SOURCE_ITEM_COLUMNS = columns`wordbook_code word_id word_key lemma normalized_lemma lexical_type raw_word
  raw_meaning source_order ipa_us ipa_uk`;
const SEQUENCE_ITEM_COLUMNS = columns`wordbook_code sequence_order source_order word_id word_key lemma raw_word
  raw_meaning ipa_us ipa_uk`;
const PHRASE_ITEM_COLUMNS = columns`phrase_book_id book_code book_name book_exam book_level sequence phrase_id
  phrase_key display normalized meaning_zh source_page`;
const PRONUNCIATION_COLUMNS = columns`word_id accent ipa part_of_speech variant_no is_primary source
  source_version source_license confidence verified`;

const PHRASE_ITEMS = query`phrase_book_learning_items?select=${PHRASE_ITEM_COLUMNS}`;
const PRONUNCIATIONS = query`word_pronunciations?select=${PRONUNCIATION_COLUMNS}&order=is_primary.desc,variant_no`;
const BOOK_ENTRIES =
  'wordbook_entries?select=word_id,wordbook_id,book_code,raw_word,raw_meaning,source_order' +
  '&order=is_primary.desc,source_order';
const EXAMPLES =
  'word_examples?select=*,sentence:example_sentences!inner(sentence_en,sentence_zh,' +
  'source:example_sources!inner(exam_scope,display_name,source_authority))&order=word_id,example_rank';

const PHRASE_KEY = /^phr_[a-f0-9]{16}$/;
const LONGEST_TARGET_KEY = 200;
const CANDIDATE_LIMITS = { min: 4, max: 40, fallback: 16 };

/** @param {BookOrCode} book */
const codeOf = (book) => (typeof book === 'string' ? book : book?.code);

/** @param {string} code */
const sourceItemsOf = (code) =>
  query`wordbook_learning_items?select=${SOURCE_ITEM_COLUMNS}&wordbook_code=eq.${code}&order=source_order`;

/** @param {string} code */
const sequenceItemsOf = (code) =>
  query`wordbook_active_sequence_items?select=${SEQUENCE_ITEM_COLUMNS}&wordbook_code=eq.${code}&order=sequence_order`;

/** @param {string} code */
const phraseItemsOf = (code) => PHRASE_ITEMS + query`&book_code=eq.${code}&order=sequence`;

/**
 * The official books, words and phrases.
 * @param {import('../core.js').Core} cloud
 */
export function contentCalls(cloud) {
  /**
   * @param {string[]} ids
   * @param {CallOptions} call
   * @returns {Promise<Row[]>}
   */
  async function readWords(ids, call) {
    const [words, entries, sounds] = await Promise.all([
      cloud.rowsByIds('words?select=id,lemma,normalized_lemma,lexical_type', 'id', ids, call),
      cloud.rowsByIds(BOOK_ENTRIES, 'word_id', ids, call),
      cloud.rowsByIds(PRONUNCIATIONS, 'word_id', ids, call),
    ]);
    const entryOf = firstRowBy(entries, 'word_id');
    const [american, british] = ['US', 'UK'].map((accent) => {
      const spoken = sounds.filter((sound) => sound.accent === accent);
      return firstRowBy(spoken, 'word_id');
    });
    return words
      .filter((word) => entryOf.has(word.id))
      .map(({ id, ...word }) => {
        const ipa = { ipa_us: american.get(id)?.ipa ?? '', ipa_uk: british.get(id)?.ipa ?? '' };
        return { ...word, ...entryOf.get(id), ...ipa };
      });
  }

  /**
   * @param {string[]} [wordIds]
   * @param {string[]} [phraseIds]
   * @param {CallOptions} [options]
   */
  async function getLearningItemsByIds(wordIds = [], phraseIds = [], options) {
    const call = cloud.pinned(options);
    const [words, phraseItems] = await Promise.all([
      readWords(wordIds, call),
      cloud.rowsByIds(`${PHRASE_ITEMS}&order=phrase_id,book_code,sequence`, 'phrase_id', phraseIds, call),
    ]);
    return { words, phrases: [...firstRowBy(phraseItems, 'phrase_id').values()] };
  }

  return {
    getLearningItemsByIds,

    /** @param {CallOptions} [options] */
    getPublishedWordbooks(options) {
      const books = query`wordbooks?select=${WORDBOOK_COLUMNS}&is_active=eq.true&order=sort_order`;
      return cloud.pagedRest(books, undefined, options);
    },

    /** @param {CallOptions} [options] */
    getPublishedPhraseBooks(options) {
      const books = query`phrase_books?select=${PHRASE_BOOK_COLUMNS}&is_active=eq.true&order=sort_order`;
      return cloud.pagedRest(books, undefined, options);
    },

    /**
     * @param {BookOrCode} wordbook
     * @param {string} [sequenceMode]
     * @param {CallOptions} [options]
     */
    async getWordbookEntries(wordbook, sequenceMode = 'smart', options) {
      const code = codeOf(wordbook);
      if (!code) return [];
      const items = sequenceMode === 'source' ? sourceItemsOf(code) : sequenceItemsOf(code);
      return cloud.pagedRest(items, undefined, options);
    },

    /**
     * @param {BookOrCode} phraseBook
     * @param {CallOptions} [options]
     */
    async getPhraseBookEntries(phraseBook, options) {
      const code = codeOf(phraseBook);
      return code ? cloud.pagedRest(phraseItemsOf(code), undefined, options) : [];
    },

    /**
     * A small slice of a book, for a question's wrong options.
     * @param {string} contentType
     * @param {string} bookCode
     * @param {number} [limit]
     * @param {CallOptions} [options]
     * @returns {Promise<Row[]>}
     */
    async getStudyCandidateItems(contentType, bookCode, limit, options) {
      if (!bookCode) return [];
      const items = contentType === 'phrase' ? phraseItemsOf(bookCode) : sourceItemsOf(bookCode);
      return cloud.rest(`${items}&limit=${boundedInteger(limit, CANDIDATE_LIMITS)}`, options);
    },

    /**
     * @param {string} wordId
     * @param {CallOptions} [options]
     * @returns {Promise<Row[]>}
     */
    async getPronunciations(wordId, options) {
      return wordId ? cloud.rest(PRONUNCIATIONS + query`&word_id=eq.${wordId}`, options) : [];
    },

    /** @param {CallOptions} [options] */
    async getVocabularyContentVersion(options) {
      const call = cloud.pinned(options);
      try {
        return await cloud.firstRow('content_versions?select=*&content_key=eq.vocabulary', call);
      } catch (error) {
        return cloud.firstRow('vocab_content_status?select=*', call).catch(() => {
          if (isNotFound(error)) return null;
          throw error;
        });
      }
    },

    /** @param {CallOptions} [options] */
    getPhraseContentVersion(options) {
      return cloud
        .firstRow('content_versions?select=*&content_key=eq.phrases_v6', options)
        .catch(whenNotFound(null));
    },

    /**
     * @param {string[]} wordIds
     * @param {CallOptions} [options]
     */
    async getWordStudyDetails(wordIds, options) {
      const call = { ...cloud.pinned(options), pageSize: RECORD_PAGE_SIZE };
      /** @type {(table: string, column?: string) => Promise<Row[]>} */
      const read = (table, column = 'word_id') =>
        cloud.rowsByIds(table, column, wordIds, call).catch(whenNotFound([]));
      const [phrases, inflections, derivations, families, examples, senses] = await Promise.all([
        read(
          'word_phrase_details?select=*&order=word_id,role_rank,core_rank,book_sort_order,item_sequence,phrase_id',
        ),
        read('word_inflections?select=*&confidence=gte.0.8&order=word_id'),
        read('word_derivation_details?select=*&order=source_word_id', 'source_word_id'),
        read('word_family_details?select=*&order=word_id'),
        read(EXAMPLES),
        read('word_senses?select=*&is_active=eq.true&order=core_rank,id'),
      ]);
      return { phrases, inflections, derivations, families, examples, senses };
    },

    /**
     * @param {string} contentType
     * @param {string} targetKey
     * @param {CallOptions} [options]
     * @returns {Promise<Row | null>}
     */
    async getLearningItemByTargetKey(contentType, targetKey, options) {
      const call = cloud.pinned(options);
      const key = String(targetKey ?? '').trim();
      if (!key || key.length > LONGEST_TARGET_KEY) return null;
      if (contentType === 'phrase') {
        if (!PHRASE_KEY.test(key)) return null;
        const phrase = await cloud.firstRow(query`phrases?select=id&phrase_key=eq.${key}`, call);
        return phrase && ((await getLearningItemsByIds([], [phrase.id], call)).phrases[0] ?? null);
      }
      const lemma = key.normalize('NFKC').toLowerCase();
      const word = await cloud.firstRow(query`words?select=id&normalized_lemma=eq.${lemma}`, call);
      return word && ((await readWords([word.id], call))[0] ?? null);
    },

    /**
     * The learner's own entries, in the order asked.
     * @param {string[]} entryIds
     * @param {CallOptions} [options]
     */
    async getUnmatchedLearningItemsByIds(entryIds, options) {
      if (!Array.isArray(entryIds)) throw new Error('词条标识必须是列表');
      if (!entryIds.every(isUuid)) throw new Error('未匹配词条标识无效');
      const ids = unique(entryIds.map((id) => id.toLowerCase()));
      if (!ids.length) return [];

      const { user, call } = await cloud.requireOwner(options);
      const assertOwner = () => {
        if (cloud.sessionUserId() === user.id) return;
        throw errorWith('账号已切换，请重新读取词条', { code: 'ACCOUNT_CHANGED' });
      };
      const rows = [];
      for (const batch of idBatches(ids)) {
        assertOwner();
        const body = { p_entry_ids: batch };
        const page = await cloud
          .membershipRpc('get_unmatched_learning_items', body, call)
          .finally(assertOwner);
        if (!Array.isArray(page)) throw new Error('未匹配词条返回格式无效');
        rows.push(...page);
      }
      const rowOf = firstRowBy(rows, 'user_entry_id');
      return ids.flatMap((id) => rowOf.get(id) ?? []);
    },
  };
}
