import { whenNotFound } from '../failures.js';
import { RECORD_PAGE_SIZE, columns, query } from '../query.js';
import { learningWriter } from './learning-writes.js';

/** @import { CallOptions, LearningWriteOptions, Row } from '../types.js' */
/** @typedef {{ words: Row[], phrases: Row[], unmatched: Row[] }} ContentMarks */

const MARK_COLUMNS = columns`user_id is_favorite is_mastered_override previous_progress display_text meaning_zh
  updated_at`;

/** @param {import('../core.js').Core} cloud */
export function markCalls(cloud) {
  /**
   * @param {string} userId
   * @param {CallOptions} [options]
   * @returns {Promise<ContentMarks>}
   */
  async function getContentMarks(userId, options) {
    const call = cloud.pinned(options);
    /** @type {(table: string, own: string[]) => Promise<Row[]>} */
    const read = (table, own) => {
      const marks = query`${table}?select=${[...own, ...MARK_COLUMNS]}&user_id=eq.${userId}&order=${own[0]}`;
      return cloud.pagedRest(marks, RECORD_PAGE_SIZE, call);
    };
    const [words, phrases, unmatched] = await Promise.all([
      read('user_word_marks', ['word_id']),
      read('user_phrase_marks', ['phrase_id']),
      read('user_unmatched_marks', ['user_entry_id', 'progress_snapshot']).catch(whenNotFound([])),
    ]);
    return { words, phrases, unmatched };
  }

  return {
    getContentMarks,

    /**
     * @param {CallOptions} [options]
     * @returns {Promise<ContentMarks>}
     */
    async getOwnContentMarks(options) {
      const none = { words: [], phrases: [], unmatched: [] };
      const { user, call } = await cloud.owner(options);
      return user ? getContentMarks(user.id, call).catch(whenNotFound(none)) : none;
    },

    /**
     * @param {Row[]} wordRows
     * @param {Row[]} [phraseRows]
     * @param {Row[]} [unmatchedRows]
     * @param {LearningWriteOptions} [options]
     */
    async upsertContentMarks(wordRows, phraseRows = [], unmatchedRows = [], options) {
      if (!wordRows.length && !phraseRows.length && !unmatchedRows.length) return;
      const { upsert } = await learningWriter(cloud, options);
      await upsert('user_word_marks', 'user_id,word_id', wordRows);
      await upsert('user_phrase_marks', 'user_id,phrase_id', phraseRows);
      await upsert('user_unmatched_marks', 'user_id,user_entry_id', unmatchedRows);
    },
  };
}
