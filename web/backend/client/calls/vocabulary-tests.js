import { whenNotFound } from '../failures.js';
import { query } from '../query.js';

/** @import { CallOptions, Row } from '../types.js' */

const FUNCTION_NAME = 'vocabulary-reading-test';
const SESSIONS_PER_PAGE = 200;
const PRESENTATION = { showFeedback: true, interactionVersion: 'instant-v1', feedbackVersion: 'prepared-v1' };

/** @param {import('../core.js').Core} cloud */
export function vocabularyTestCalls(cloud) {
  /** @type {(action: string, payload: object, options?: CallOptions) => Promise<Row>} */
  const send = (action, payload, options) =>
    cloud.serverFunction(FUNCTION_NAME, { ...payload, action }, options);

  return {
    /** @type {(options?: CallOptions) => Promise<Row[]>} */
    async getCompletedVocabularyTests(options) {
      const { user, call } = await cloud.owner(options);
      if (!user) return [];
      const tests = query`vocabulary_test_sessions?select=*&user_id=eq.${user.id}&status=eq.completed&order=completed_at`;
      return cloud.pagedRest(tests, SESSIONS_PER_PAGE, call).catch(whenNotFound([]));
    },

    /** @type {(options?: CallOptions) => Promise<Row>} */
    getVocabularyTestOverview: (options) => send('overview', {}, options),

    /** @type {(testType: string, restart?: boolean, options?: CallOptions) => Promise<Row>} */
    startVocabularyTest: (testType, restart = false, options) =>
      send('start', { testType, restart, ...PRESENTATION, assessmentVersion: 'curriculum-v8.1' }, options),

    /** @type {(sessionId: string, testType: string, clock?: { itemId: string, activeMs: number } | null, options?: CallOptions) => Promise<Row>} */
    resumeVocabularyTest: (sessionId, testType, clock, options) =>
      send(
        'resume',
        { sessionId, testType, itemId: clock?.itemId, activeMs: clock?.activeMs, ...PRESENTATION },
        options,
      ),

    /** @type {(sessionId: string, matches: object, itemId: string, options?: CallOptions) => Promise<Row>} */
    saveVocabularyVltDraft: (sessionId, matches, itemId, options) =>
      send('draft', { sessionId, matches, itemId, showFeedback: true }, options),

    /** @type {(sessionId: string, answer: object, options?: CallOptions) => Promise<Row>} */
    answerVocabularyTest: (sessionId, answer, options) =>
      send(
        'answer',
        { sessionId, ...answer, sessionOwnerId: cloud.sessionUserId(), showFeedback: true },
        options,
      ),

    /** @type {(sessionId: string, itemId: string, options?: CallOptions) => Promise<Row>} */
    advanceVocabularyTest: (sessionId, itemId, options) => send('advance', { sessionId, itemId }, options),

    /**
     * Sent as the page goes away, when there is no time for a refresh.
     * @type {(sessionId: string, itemId: string, activeMs: number) => Promise<Row | null>}
     */
    async pauseVocabularyTest(sessionId, itemId, activeMs) {
      if (!cloud.session?.access_token) return null;
      const body = JSON.stringify({ action: 'pause', sessionId, itemId, activeMs });
      return cloud.request(`/functions/v1/${FUNCTION_NAME}`, { method: 'POST', body, keepalive: true });
    },
  };
}
