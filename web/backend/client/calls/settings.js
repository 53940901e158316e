import { withColumnFallback, withOnly, without } from '../column-fallback.js';
import { columns, query } from '../query.js';
import { learningWriter } from './learning-writes.js';

/** @import { CallOptions, LearningWriteOptions, Row } from '../types.js' */

const LEGACY = columns`user_id daily_new_words extra_batch_size preferred_accent exclude_mastered speech_rate
  updated_at`;
const BOOK = columns`selected_book_code sequence_mode`;
const THEME_AND_HISTORY = columns`theme_key theme_version review_history_days`;
const STUDY_PREFERENCES = columns`item_study_tab_order detail_read_aloud_mode`;
const SHORTCUTS = 'home_shortcut_order';

/** What each older backend lacks besides all that the one before it lacks. */
const READ_STEPS = [
  [SHORTCUTS],
  STUDY_PREFERENCES,
  ['wordbook_prompt'],
  THEME_AND_HISTORY,
  ['font_scale_version', ...BOOK],
  ['study_font_level'],
];
const WRITE_STEPS = [
  [SHORTCUTS],
  ['wordbook_prompt'],
  THEME_AND_HISTORY,
  ['font_scale_version'],
  ['study_font_level', ...BOOK],
];

/**
 * @param {string[]} all
 * @param {string[][]} steps
 */
function shrinkingSets(all, steps) {
  return [all, ...steps.map((_, step) => without(all, steps.slice(0, step + 1).flat()))];
}

/** @param {import('../core.js').Core} cloud */
export function settingsCalls(cloud) {
  /**
   * @param {string} userId
   * @param {CallOptions} [options]
   */
  function getSettingsForUser(userId, options) {
    const call = cloud.pinned(options);
    return withColumnFallback(
      { sets: shrinkingSets([...LEGACY, ...READ_STEPS.flat()], READ_STEPS) },
      (selected) => cloud.firstRow(query`user_settings?select=${selected}&user_id=eq.${userId}`, call),
    );
  }

  return {
    getSettingsForUser,

    /** @param {CallOptions} [options] */
    async getOwnSettings(options) {
      const { user, call } = await cloud.owner(options);
      return user && getSettingsForUser(user.id, call);
    },

    /**
     * @param {Row} row
     * @param {LearningWriteOptions} [options]
     */
    async upsertSettings(row, options) {
      const { upsert } = await learningWriter(cloud, options);
      const plan = { sets: shrinkingSets(Object.keys(row), WRITE_STEPS), optional: [STUDY_PREFERENCES] };
      const saved = await withColumnFallback(plan, async (known) => {
        await upsert('user_settings', 'user_id', [withOnly(row, known)]);
        return known;
      });
      return SHORTCUTS in row ? { homeShortcutOrderSaved: saved.includes(SHORTCUTS) } : undefined;
    },
  };
}
