import { unique } from '../../../lib/values.js';
import { boundedInteger } from '../query.js';

/** @import { CallOptions, Row } from '../types.js' */

const LONGEST_QUERY = 80;
const SEARCH_LIMITS = { min: 1, max: 30, fallback: 20 };
const MOST_DISTRACTOR_TARGETS = 32;
const DIRECTIONS = ['en_to_zh', 'zh_to_en'];

/** @param {Row | string} item */
export function inputTextOf(item) {
  return String((typeof item === 'string' ? item : (item?.input_text ?? item?.inputText)) ?? '').trim();
}

/** @param {import('../core.js').Core} cloud */
export function lookupCalls(cloud) {
  return {
    /**
     * @param {string} text
     * @param {number} [limit]
     * @param {CallOptions} [options]
     * @returns {Promise<Row[]>}
     */
    async searchDictionary(text, limit, options) {
      const wanted = [...String(text ?? '').trim()].slice(0, LONGEST_QUERY).join('');
      if (!wanted) return [];
      const body = { p_query: wanted, p_limit: boundedInteger(limit, SEARCH_LIMITS) };
      return cloud.membershipRpc('search_dictionary', body, options);
    },

    /**
     * @param {Row[]} items each with `input_text` and `lexical_type`
     * @param {string} [associationVersion]
     * @param {CallOptions} [options]
     */
    async previewUserVocabularyMatches(items, associationVersion = 'sql-foundation-v2', options) {
      const inputs = items
        .filter(inputTextOf)
        .map((item) => ({ input_text: inputTextOf(item), lexical_type: item.lexical_type ?? null }));
      if (!inputs.length) throw new Error('请先输入至少一个词条');
      const body = { p_items: inputs, p_association_version: associationVersion };
      return cloud.membershipRpc('preview_user_vocabulary_matches', body, options);
    },

    /**
     * @param {string[]} targetWordIds
     * @param {CallOptions} [options]
     */
    async getPersonalizedDistractorContext(targetWordIds, options) {
      const ids = unique(targetWordIds.filter(Boolean));
      if (!ids.length) return { targets: [] };
      if (ids.length > MOST_DISTRACTOR_TARGETS) throw new Error('一次最多读取 32 个目标词的双向干扰项');
      const targets = ids.flatMap((id) => DIRECTIONS.map((direction) => ({ target_word_id: id, direction })));
      return cloud.membershipRpc(
        'get_personalized_distractor_context',
        { p_target_word_ids: targets },
        options,
      );
    },
  };
}
