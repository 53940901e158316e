import { errorDetails } from '../../../lib/errors.js';
import { withColumnFallback } from '../column-fallback.js';
import { isNotFound } from '../failures.js';
import { RECORD_PAGE_SIZE, columns, isoTime, query } from '../query.js';
import { learningWriter } from './learning-writes.js';
import { changedSince } from './progress.js';

/** @import { CallOptions, LearningWriteOptions, Row } from '../types.js' */

/**
 * One day's increment. Counters are named as the page names them, such as `studySeconds`.
 * @typedef {object} DailyBatch
 * @property {string} id
 * @property {string} day
 * @property {Row | null} [snapshot]
 * @property {Record<string, number>} [delta]
 * @property {Record<string, number>} [floor]
 * @property {Record<string, Record<string, number>>} [bookDelta]
 * @property {Record<string, Record<string, number>>} [bookFloor]
 * @property {number | string | null} [resetAt]
 */

const BOOK_COUNTERS = { study_seconds: 'studySeconds', phrase_study_seconds: 'phraseStudySeconds' };
const DAY_COUNTERS = {
  ...BOOK_COUNTERS,
  total_actions: 'totalActions',
  correct_answers: 'correctAnswers',
  wrong_answers: 'wrongAnswers',
  phrase_total_actions: 'phraseTotalActions',
  phrase_correct_answers: 'phraseCorrectAnswers',
  phrase_wrong_answers: 'phraseWrongAnswers',
};

const BASE = columns`user_id study_date target_new new_words reviewed_words mastered_words fuzzy_words
  unknown_words study_seconds total_actions updated_at`;
const ANSWERS = columns`correct_answers wrong_answers`;
const PHRASES = columns`new_phrases reviewed_phrases phrase_study_seconds phrase_total_actions
  phrase_correct_answers phrase_wrong_answers`;
const COLUMN_SETS = [[...BASE, ...ANSWERS, ...PHRASES], [...BASE, ...ANSWERS], BASE];

const MOST_ROWS_PER_BATCH = 100;
const FUNCTION_NOT_FOUND = 'PGRST202';

/**
 * @param {import('../core.js').Core} cloud
 * @param {string} userId
 * @param {string} filters
 * @param {CallOptions} [options]
 */
export function readStudyDays(cloud, userId, filters, options) {
  const call = cloud.pinned(options);
  return withColumnFallback({ sets: COLUMN_SETS }, (selected) =>
    cloud.pagedRest(
      query`study_daily?select=${selected}&user_id=eq.${userId}` + filters,
      RECORD_PAGE_SIZE,
      call,
    ),
  );
}

/** @param {import('../core.js').Core} cloud */
export function studyDayCalls(cloud) {
  /**
   * @param {string} userId
   * @param {string | null} [updatedSince]
   * @param {CallOptions} [options]
   */
  function getDailyHistory(userId, updatedSince, options) {
    return readStudyDays(cloud, userId, changedSince(updatedSince, 'study_date.desc'), options);
  }

  return {
    getDailyHistory,

    /**
     * @param {string | null} [updatedSince]
     * @param {CallOptions} [options]
     */
    async getOwnDaily(updatedSince, options) {
      const { user, call } = await cloud.owner(options);
      return user ? getDailyHistory(user.id, updatedSince, call) : [];
    },

    /** @param {CallOptions} [options] */
    async getOwnUserWordbookStudyTime(options) {
      const { user, call } = await cloud.owner(options);
      if (!user) return [];
      const selected = columns`wordbook_id study_date study_seconds phrase_study_seconds`;
      const times = query`user_wordbook_study_time?select=${selected}&user_id=eq.${user.id}`;
      return cloud.pagedRest(`${times}&order=study_date,wordbook_id`, RECORD_PAGE_SIZE, call);
    },

    /**
     * Progress, events and the day's increment in one transaction. Null when the backend cannot do that; any
     * other failure may have been applied, so it must not be replayed through the separate calls.
     * @param {Row[]} progressRows
     * @param {Row[]} learningEvents
     * @param {DailyBatch} dailyBatch
     * @param {LearningWriteOptions} [options]
     * @returns {Promise<Row | null>}
     */
    async applyLearningSyncBatch(progressRows, learningEvents, dailyBatch, options) {
      const longest = Math.max(progressRows.length, learningEvents.length);
      if (!longest || longest > MOST_ROWS_PER_BATCH) throw new Error('学习同步批次无效');
      if (cloud.learningSyncBatchSupported === false) return null;

      const { ownerId, call, owned } = await learningWriter(cloud, options);
      const body = {
        p_progress: owned(progressRows),
        p_events: owned(learningEvents),
        p_daily: dailyPayload(dailyBatch),
      };
      let answer;
      try {
        answer = await cloud.membershipRpc('apply_learning_sync_batch', body, call);
      } catch (error) {
        if (!isNotFound(error) || errorDetails(error).data?.code !== FUNCTION_NOT_FOUND) throw error;
        cloud.learningSyncBatchSupported = false;
        return null;
      }
      if (answer?.daily?.user_id !== ownerId || answer.daily.study_date !== dailyBatch.day) {
        throw new Error('学习同步结果无效');
      }
      return answer;
    },

    /**
     * @param {DailyBatch} batch
     * @param {LearningWriteOptions} [options]
     * @returns {Promise<Row>}
     */
    async applyDailyIncrement(batch, options) {
      const { call } = await learningWriter(cloud, options);
      try {
        return await cloud.membershipRpc('apply_study_daily_increment', dailyPayload(batch), call);
      } catch (cause) {
        if (!isNotFound(cause) && errorDetails(cause).data?.code !== FUNCTION_NOT_FOUND) throw cause;
        throw new Error('学习统计同步服务需要更新，记录已保存在本机，请稍后重试', { cause });
      }
    },

    /**
     * @param {CallOptions} [options]
     * @returns {Promise<{ reset_at: string | null } | null>}
     */
    getLearningHistoryReset(options) {
      return cloud.membershipRpc('get_learning_history_reset', {}, options);
    },
  };
}

/** @param {DailyBatch} batch */
function dailyPayload(batch) {
  return {
    p_batch_id: batch.id,
    p_study_date: batch.day,
    p_delta: counterColumns(DAY_COUNTERS, batch.delta),
    p_floor: counterColumns(DAY_COUNTERS, batch.floor),
    p_snapshot: batch.snapshot ?? {},
    p_book_delta: bookColumns(batch.bookDelta),
    p_book_floor: bookColumns(batch.bookFloor),
    p_reset_at: batch.resetAt ? isoTime(batch.resetAt) : null,
  };
}

/**
 * @param {Record<string, string>} names the page's name for each column
 * @param {Record<string, number>} [counters]
 */
function counterColumns(names, counters) {
  return Object.fromEntries(Object.entries(names).map(([column, name]) => [column, counters?.[name] ?? 0]));
}

/** @param {DailyBatch['bookDelta']} books */
function bookColumns(books) {
  const entries = Object.entries(books ?? {});
  return Object.fromEntries(entries.map(([id, counters]) => [id, counterColumns(BOOK_COUNTERS, counters)]));
}
