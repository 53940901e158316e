import { DAY_MS } from '../../../lib/dates.js';
import { RECORD_PAGE_SIZE, boundedInteger, isoTime, query } from '../query.js';
import { WRONG_FIRST_ATTEMPTS } from './reports.js';

/** @import { CallOptions, Row } from '../types.js' */
/** @typedef {{ word: string, wrong_count: number, last_wrong_at: string }} WrongWord */

const HISTORY_LIMITS = { min: 1, max: 25_000, fallback: 100 };
const RECENT_LIMITS = { ...HISTORY_LIMITS, fallback: 10 };
const RECENT_DAYS = { min: 1, max: 36_500, fallback: 30 };
const OFFSETS = { min: 0, max: Number.MAX_SAFE_INTEGER, fallback: 0 };
const MOST_WORDS_PER_PAGE = 200;

/**
 * What the learner gets wrong.
 * @param {import('../core.js').Core} cloud
 */
export function wordErrorCalls(cloud) {
  /**
   * @param {number} days
   * @param {CallOptions} options
   */
  async function recentMistakes(days, options) {
    const { user, call } = await cloud.requireOwner(options);
    const since = isoTime(cloud.platform.now() - days * DAY_MS);
    const filters =
      query`&user_id=eq.${user.id}&created_at=gte.${since}&order=created_at&` + WRONG_FIRST_ATTEMPTS;
    /** @param {string} events */
    const read = (events) => cloud.pagedRest(events + filters, RECORD_PAGE_SIZE, call);
    const [official, own] = await Promise.all([
      read('learning_events?select=event_id,created_at,word:words!inner(lemma)'),
      read(
        'user_unmatched_learning_events?select=event_id,created_at,' +
          'entry:user_vocabulary_entries!inner(normalized_text)&merged_at=is.null',
      ),
    ]);
    return [
      ...official.map((event) => mistake(event, event.word?.lemma)),
      ...own
        .map((event) => mistake(event, event.entry?.normalized_text))
        .filter(({ word }) => !/\s/.test(word)),
    ].filter(({ word }) => word);
  }

  return {
    /** @type {(options?: CallOptions) => Promise<Row>} */
    getLearningDiagnosisFacts(options) {
      return cloud.membershipRpc('get_learning_diagnosis_facts', {}, options);
    },

    /**
     * @param {CallOptions & { limit?: number, offset?: number }} [options]
     * @returns {Promise<Row & { items: Row[] }>}
     */
    async getWordErrorSummary({ limit, offset, ...options } = {}) {
      const call = cloud.pinned(options);
      const wanted = {
        limit: boundedInteger(limit, HISTORY_LIMITS),
        offset: boundedInteger(offset, OFFSETS),
      };
      const items = [];
      for (let position = wanted.offset; ;) {
        const paging = {
          p_limit: Math.min(MOST_WORDS_PER_PAGE, wanted.limit - items.length),
          p_offset: position,
        };
        const page = await cloud.membershipRpc('get_word_error_summary', paging, call);
        if (!Array.isArray(page?.items)) throw new Error('历史错题汇总尚未完整读取，请重试');
        items.push(...page.items);
        if (!page.has_more || items.length >= wanted.limit) return { ...page, ...wanted, items };
        if (!page.items.length || !(page.next_offset > position))
          throw new Error('历史错题分页未向后推进，请重试');
        position = page.next_offset;
      }
    },

    /** @param {CallOptions & { days?: number, limit?: number, offset?: number }} [options] */
    async getRecentWordErrorSummary({ days, limit, offset, ...options } = {}) {
      const wanted = { limit: boundedInteger(limit, RECENT_LIMITS), offset: boundedInteger(offset, OFFSETS) };
      const words = rankWrongWords(await recentMistakes(boundedInteger(days, RECENT_DAYS), options));
      const end = wanted.offset + wanted.limit;
      return {
        ...wanted,
        items: words.slice(wanted.offset, end),
        total_error_words: words.length,
        total_wrong_events: words.reduce((total, word) => total + word.wrong_count, 0),
        has_more: end < words.length,
        next_offset: end < words.length ? end : null,
      };
    },
  };
}

/**
 * @param {Row} event
 * @param {string | undefined} text
 */
function mistake(event, text) {
  const word = String(text ?? '')
    .normalize('NFKC')
    .trim();
  return { eventId: String(event.event_id), time: isoTime(event.created_at), word };
}

/** @param {ReturnType<typeof mistake>[]} mistakes */
function rankWrongWords(mistakes) {
  /** @type {Map<string, WrongWord>} */
  const words = new Map();
  const counted = new Set();
  for (const { eventId, time, word } of mistakes) {
    const key = word.toLowerCase();
    if (counted.has(`${key}|${eventId}`)) continue;
    counted.add(`${key}|${eventId}`);
    const wrong = words.get(key) ?? { word, wrong_count: 0, last_wrong_at: time };
    wrong.wrong_count += 1;
    if (time > wrong.last_wrong_at) wrong.last_wrong_at = time;
    words.set(key, wrong);
  }
  return [...words.values()].sort(
    (a, b) =>
      b.wrong_count - a.wrong_count ||
      b.last_wrong_at.localeCompare(a.last_wrong_at) ||
      a.word.localeCompare(b.word, 'en'),
  );
}
