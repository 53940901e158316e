import { unique } from '../../../lib/values.js';
import { withColumnFallback, withOnly } from '../column-fallback.js';
import { RECORD_PAGE_SIZE, columns, query } from '../query.js';
import { learningWriter } from './learning-writes.js';

/** @import { CallOptions, LearningWriteOptions, Row } from '../types.js' */
/** @typedef {CallOptions & { ids?: string[] | null }} HistoryOptions */
/** @typedef {string | null} Since An ISO time: only rows changed after it are read. */

const STREAK = ['review_correct_streak'];
const CLOCK = 'client_state_updated_at';
const SOURCE = columns`source_user_entry_id source_user_wordbook_id source_revision_id source_revision_item_id`;
const WEAKNESS = columns`weakness_score last_weak_reason last_weak_event_at weak_entered_at`;
const SCHEDULER = columns`learning_stage day0_pass1_completed day0_pass2_completed day0_pass3_completed
  review_stage review_correct_streak lapse_count day0_lapse_count relearning_step actual_reviewed_at last_result
  last_direction next_due_at mastery_stage scheduler_schema_version`;
const COUNTS = columns`correct_count wrong_count weakness_score first_studied_at last_reviewed_at updated_at`;

const LEGACY_WORD = columns`user_id word_id word_key status review_count correct_count wrong_count
  first_studied_at last_reviewed_at next_review_at updated_at`;
const WORD = [...LEGACY_WORD, ...WEAKNESS, 'book_id', ...SCHEDULER];
const PHRASE = ['user_id', 'phrase_id', 'last_phrase_book_id', ...SCHEDULER, ...COUNTS];
const MERGED = columns`merged_to_word_id merged_to_phrase_id merged_at`;
const OWN_ENTRY = ['user_id', 'user_entry_id', ...SCHEDULER, ...COUNTS, ...MERGED];

/** @typedef {{ table: string, idColumn: string, fullOrder: string, sets: string[][] }} ProgressTable */

/** @type {ProgressTable} */
const WORDS = {
  table: 'user_word_progress',
  idColumn: 'word_id',
  fullOrder: 'word_key',
  sets: [[...WORD, ...SOURCE, CLOCK], [...WORD, CLOCK], WORD, [...LEGACY_WORD, ...WEAKNESS], LEGACY_WORD],
};

/** @type {ProgressTable} */
const PHRASES = {
  table: 'user_phrase_progress',
  idColumn: 'phrase_id',
  fullOrder: 'updated_at',
  sets: [[...PHRASE, ...SOURCE, CLOCK], [...PHRASE, CLOCK], PHRASE],
};

/** @type {ProgressTable} */
const OWN_ENTRIES = {
  table: 'user_unmatched_word_progress',
  idColumn: 'user_entry_id',
  fullOrder: 'updated_at',
  sets: [[...OWN_ENTRY, CLOCK], OWN_ENTRY],
};

/**
 * The filter and order of a read that may be incremental.
 * @param {Since | undefined} updatedSince
 * @param {string} fullOrder
 */
export function changedSince(updatedSince, fullOrder) {
  return updatedSince ? query`&updated_at=gt.${updatedSince}&order=updated_at` : `&order=${fullOrder}`;
}

/** @param {import('../core.js').Core} cloud */
export function progressCalls(cloud) {
  /** @param {ProgressTable} source */
  function historyReader({ table, idColumn, fullOrder, sets }) {
    /**
     * @param {string} userId
     * @param {Since} [updatedSince]
     * @param {HistoryOptions} [options]
     */
    return (userId, updatedSince, options) => {
      const { ids, ...call } = cloud.pinned(options);
      return withColumnFallback({ sets, optional: [STREAK], notFoundIsMissing: true }, (selected) => {
        const rows =
          query`${table}?select=${selected}&user_id=eq.${userId}` + changedSince(updatedSince, fullOrder);
        if (ids) return cloud.rowsByIds(rows, idColumn, ids, { ...call, pageSize: RECORD_PAGE_SIZE });
        return cloud.pagedRest(rows, RECORD_PAGE_SIZE, call);
      });
    };
  }

  /** @param {ProgressTable} source */
  function ownReader(source) {
    /**
     * @param {Since} [updatedSince]
     * @param {CallOptions} [options]
     */
    return async (updatedSince, options) => {
      const { user, call } = await cloud.owner(options);
      return user ? historyReader(source)(user.id, updatedSince, call) : [];
    };
  }

  /** @param {ProgressTable} source */
  function writer({ table, idColumn }) {
    /**
     * @param {Row[]} rows
     * @param {LearningWriteOptions} [options]
     */
    return async (rows, options) => {
      if (!rows.length) return;
      const { upsert } = await learningWriter(cloud, options);
      const plan = { sets: [unique(rows.flatMap(Object.keys))], optional: [STREAK, SOURCE, [CLOCK]] };
      await withColumnFallback(plan, (known) => {
        const reduced = rows.map((row) => reducedRow(row, known));
        return upsert(table, `user_id,${idColumn}`, reduced);
      });
    };
  }

  return {
    getProgressHistory: historyReader(WORDS),
    getPhraseProgressHistory: historyReader(PHRASES),
    getOwnProgress: ownReader(WORDS),
    getOwnPhraseProgress: ownReader(PHRASES),
    getOwnUnmatchedProgress: ownReader(OWN_ENTRIES),
    upsertProgress: writer(WORDS),
    upsertPhraseProgress: writer(PHRASES),
  };
}

/**
 * @param {Row} row
 * @param {string[]} known
 */
function reducedRow(row, known) {
  const reduced = withOnly(row, known);
  if (row[CLOCK] && !known.includes(CLOCK)) reduced.updated_at ||= row[CLOCK];
  return reduced;
}
