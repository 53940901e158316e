import { isUuid } from '../../../lib/ids.js';
import { missingColumns } from '../column-fallback.js';
import { isNotFound } from '../failures.js';
import { RECORD_PAGE_SIZE, columns, isoTime, query } from '../query.js';
import { learningWriter } from './learning-writes.js';
import { changedSince } from './progress.js';

/** @import { CallOptions, LearningWriteOptions, Row } from '../types.js' */
/** @import { Moment } from '../../../lib/dates.js' */

const EVENT_COLUMNS = columns`event_id user_id word_id book_id session_id mode direction pass_number
  correct_option_word_id first_clicked_option_word_id first_attempt_correct question_result response_time_ms
  explored_wrong_option_ids viewed_correct_detail voided_at created_at updated_at`;

const PROGRESS_TABLES = ['user_word_progress', 'user_phrase_progress', 'user_unmatched_word_progress'];
const EVENT_TABLES = ['learning_events', 'phrase_learning_events', 'user_unmatched_learning_events'];

/** @param {import('../core.js').Core} cloud */
export function eventCalls(cloud) {
  /**
   * @param {string} table
   * @param {string} idColumn
   */
  function inserter(table, idColumn) {
    /**
     * @param {Row[]} rows
     * @param {LearningWriteOptions} [options]
     */
    return async (rows, options) => {
      if (rows.length) await (await learningWriter(cloud, options)).insertOnce(table, idColumn, rows);
    };
  }

  /**
   * @param {string[]} tables of words, phrases and own entries
   * @param {string} filters
   * @param {CallOptions} call
   */
  async function readByType(tables, filters, call) {
    const [words, phrases, unmatched] = await Promise.all(
      tables.map((table) => cloud.pagedRest(`${table}?select=*${filters}`, RECORD_PAGE_SIZE, call)),
    );
    return { words, phrases, unmatched };
  }

  return {
    insertEvents: inserter('study_events', 'client_event_id'),
    upsertLearningEvents: inserter('learning_events', 'event_id'),
    upsertPhraseLearningEvents: inserter('phrase_learning_events', 'event_id'),

    /**
     * An answer about one of the learner's own entries, which carries the entry's progress with it.
     * @param {{ eventId: string, entryId: string, sessionId: string, payload?: Row, revisionId?: string | null }} answer
     * @param {LearningWriteOptions} [options]
     * @returns {Promise<Row>}
     */
    async submitUserVocabularyAnswer({ eventId, entryId, sessionId, payload, revisionId }, options) {
      if (!eventId || !entryId || !sessionId) throw new Error('未匹配词学习记录缺少身份字段');
      const { call } = await learningWriter(cloud, options);
      const body = {
        p_event_id: eventId,
        p_entry_id: entryId,
        p_session_id: sessionId,
        p_payload: payload ?? {},
        p_revision_id: revisionId || null,
      };
      return cloud.membershipRpc('submit_user_vocabulary_answer', body, call);
    },

    /**
     * @param {string} userId
     * @param {string | null} [updatedSince]
     * @param {string | null} [createdSince]
     * @param {CallOptions} [options]
     */
    async getLearningEventsHistory(userId, updatedSince, createdSince, options) {
      const events =
        query`learning_events?select=${EVENT_COLUMNS}&user_id=eq.${userId}` +
        (createdSince ? query`&created_at=gte.${createdSince}` : '') +
        changedSince(updatedSince, 'created_at');
      try {
        return await cloud.pagedRest(events, RECORD_PAGE_SIZE, options);
      } catch (error) {
        if (isNotFound(error) || missingColumns(error, EVENT_COLUMNS).length) return [];
        throw error;
      }
    },

    /**
     * What was first studied, and what was reviewed, from `startAt` up to but not including `endAt`.
     * @param {Moment} startAt
     * @param {Moment} endAt
     * @param {CallOptions & { userId?: string }} [options]
     */
    async getLearningHistoryByPeriod(startAt, endAt, { userId, ...options } = {}) {
      if (!(new Date(startAt) < new Date(endAt))) throw new Error('学习记录日期范围无效');
      if (userId && userId !== cloud.sessionUserId() && !isUuid(userId)) throw new Error('学习记录账号无效');
      const { user, call } = await cloud.requireOwner(options);

      /** @param {string} time */
      const within = (time) =>
        query`&user_id=eq.${userId || user.id}&${time}=gte.${isoTime(startAt)}&${time}=lt.${isoTime(endAt)}&order=${time}`;
      const [firstStudied, events] = await Promise.all([
        readByType(PROGRESS_TABLES, within('first_studied_at'), call),
        readByType(EVENT_TABLES, `&mode=in.(review,weak)&voided_at=is.null${within('created_at')}`, call),
      ]);
      return { firstStudied, events };
    },
  };
}
