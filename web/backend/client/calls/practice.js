import { RECORD_PAGE_SIZE, columns, query } from '../query.js';
import { learningWriter } from './learning-writes.js';

/** @import { CallOptions, LearningWriteOptions, Row } from '../types.js' */

const REVIEW_ITEM_COLUMNS = columns`content_key source_order is_present excluded completed completed_on
  last_attempt_on last_attempt_at last_correct due_on carried_completed needs_relearn correct_streak answer_events`;
const AUDIO_COLUMNS = columns`user_id kind payload revision updated_at`;
const READING_PAGE_SIZE = 100;

/**
 * Saved positions in audio training, whole-book review and reading.
 * @param {import('../core.js').Core} cloud
 */
export function practiceCalls(cloud) {
  return {
    /**
     * One row for listening and one for dictation, at most.
     * @param {CallOptions} [options]
     * @returns {Promise<Row[]>}
     */
    async getOwnAudioTrainingProgress(options) {
      const { user, call } = await cloud.owner(options);
      if (!user) return [];
      return cloud.rest(
        query`audio_training_progress?select=${AUDIO_COLUMNS}&user_id=eq.${user.id}&limit=2`,
        call,
      );
    },

    /**
     * @param {string} kind
     * @param {unknown} payload
     * @param {number} revision the one this change was made on
     * @param {LearningWriteOptions} [options]
     * @returns {Promise<Row | null>}
     */
    async saveAudioTrainingProgress(kind, payload, revision, options) {
      const { call } = await learningWriter(cloud, options);
      const body = { p_kind: kind, p_payload: payload, p_expected_revision: revision };
      const answer = await cloud.membershipRpc('save_audio_training_progress', body, call);
      return [answer].flat()[0] ?? null;
    },

    /**
     * @param {string} scopeKey
     * @param {CallOptions} [options]
     */
    async getOwnBookReview(scopeKey, options) {
      const { user, call } = await cloud.owner(options);
      if (!user) return null;
      const rounds = query`book_review_rounds?select=*&user_id=eq.${user.id}&scope_key=eq.${scopeKey}`;
      const round = await cloud.firstRow(`${rounds}&is_current=eq.true`, call);
      if (!round) return null;
      const states = query`book_review_item_states?select=${REVIEW_ITEM_COLUMNS}&round_id=eq.${round.id}`;
      const items = await cloud.pagedRest(`${states}&order=source_order,content_key`, RECORD_PAGE_SIZE, call);
      return { round, items };
    },

    /**
     * @param {string} scopeKey
     * @param {string} title
     * @param {unknown[]} itemKeys
     * @param {string | null} roundId
     * @param {boolean} [restart]
     * @param {LearningWriteOptions} [options]
     */
    async beginBookReview(scopeKey, title, itemKeys, roundId, restart = false, options) {
      const { call } = await learningWriter(cloud, options);
      const body = {
        p_scope_key: scopeKey,
        p_book_title: title,
        p_items: itemKeys,
        p_round_id: roundId,
        p_restart: restart,
      };
      return cloud.membershipRpc('prepare_book_review_round', body, call);
    },

    /**
     * @param {{ event_id: string, round_id: string, content_key: string, correct: boolean, occurred_at: string }[]} answers
     * @param {LearningWriteOptions} [options]
     */
    async submitBookReviewAnswers(answers, options) {
      const { call } = await learningWriter(cloud, options);
      const rows = answers.map(({ event_id, round_id, content_key, correct, occurred_at }) => {
        return { event_id, round_id, content_key, correct, occurred_at };
      });
      return cloud.membershipRpc('submit_book_review_answers', { p_answers: rows }, call);
    },

    /**
     * @param {string[]} keys
     * @param {CallOptions} [options]
     */
    async getArticleReadingProgress(keys, options) {
      const { user, call } = await cloud.owner(options);
      if (!user) return [];
      const marks = query`article_reading_progress?select=user_id,reading_key,completed_at&user_id=eq.${user.id}`;
      return cloud.rowsByIds(`${marks}&order=reading_key`, 'reading_key', keys, {
        ...call,
        pageSize: READING_PAGE_SIZE,
      });
    },

    /**
     * @param {{ reading_key: string, completed_at: string }[]} rows
     * @param {LearningWriteOptions} [options]
     */
    async completeArticleReadingProgress(rows, options) {
      if (!rows.length) return;
      const { insertOnce } = await learningWriter(cloud, options);
      await insertOnce('article_reading_progress', 'user_id,reading_key', rows);
    },
  };
}
