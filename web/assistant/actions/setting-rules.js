import { ITEM_STUDY_TABS, READ_ALOUD_MODES, REVIEW_HISTORY_DAYS, THEME_KEYS } from '../../lib/settings.js';
import { isRecord } from '../../lib/values.js';
import { failure } from '../failure.js';

/**
 * @typedef {object} SettingRule
 * @property {(value: any) => boolean} allows
 * @property {string} refusal
 * @property {string} [column] of the server's settings row
 * @property {(value: any) => unknown} [stored] what that column then holds, when not the value itself
 */

const LONGEST_PROMPT = 6000;

/** @type {(least: number, most: number) => (value: any) => boolean} */
const whole = (least, most) => (value) => Number.isInteger(value) && value >= least && value <= most;
/** @type {(values: readonly unknown[]) => (value: unknown) => boolean} */
const among = (values) => (value) => values.includes(value);
const isBoolean = among([true, false]);

/** @type {SettingRule} */
const BOOK_CODE = { allows: (code) => typeof code === 'string' && code !== '', refusal: '指定词书不存在' };
/** @type {SettingRule} */
const PROMPT = {
  allows: (text) => typeof text === 'string' && text.length <= LONGEST_PROMPT,
  refusal: '提示词不能超过6000字',
};

/** @type {Record<string, SettingRule>} The settings that the assistant may change. */
export const SETTING_RULES = {
  dailyNew: { allows: whole(1, 1000), refusal: '学习数量无效', column: 'daily_new_words' },
  extraBatch: { allows: whole(1, 200), refusal: '学习数量无效', column: 'extra_batch_size' },
  accent: {
    allows: among(['en-US', 'en-GB']),
    refusal: '请选择英式或美式发音',
    column: 'preferred_accent',
    stored: (accent) => (accent === 'en-GB' ? 'uk' : 'us'),
  },
  rate: {
    allows: (rate) => typeof rate === 'number' && rate >= 0.5 && rate <= 1.5,
    refusal: '语速须在0.5–1.5之间',
    column: 'speech_rate',
  },
  excludeMastered: { allows: isBoolean, refusal: '排除已学词设置无效', column: 'exclude_mastered' },
  reviewHistoryDays: {
    allows: among(REVIEW_HISTORY_DAYS),
    refusal: '复习范围设置无效',
    column: 'review_history_days',
    stored: (days) => days || null,
  },
  studyFontLevel: { allows: whole(1, 3), refusal: '字号设置无效', column: 'study_font_level' },
  themeKey: { allows: among(THEME_KEYS), refusal: '主题不存在', column: 'theme_key' },
  selectedBookCode: { ...BOOK_CODE, column: 'selected_book_code' },
  selectedPhraseBookCode: BOOK_CODE,
  sequenceMode: { allows: among(['source', 'smart']), refusal: '词序设置无效', column: 'sequence_mode' },
  detailReadAloudMode: {
    allows: among(READ_ALOUD_MODES),
    refusal: '朗读方式无效',
    column: 'detail_read_aloud_mode',
  },
  itemStudyTabOrder: {
    allows: (tabs) =>
      Array.isArray(tabs) && new Set(tabs).size === tabs.length && tabs.every(among(ITEM_STUDY_TABS)),
    refusal: '词条资料顺序无效',
    column: 'item_study_tab_order',
  },
  wordbookPrompt: { ...PROMPT, column: 'wordbook_prompt' },
  completeWordbookPrompt: PROMPT,
  reminder: {
    allows: (time) => isBoolean(time?.enabled) && whole(0, 23)(time.hour) && whole(0, 59)(time.minute),
    refusal: '提醒时间无效',
  },
};

/** @param {string} message */
export const invalidSetting = (message) => failure('ASSISTANT_SETTINGS_INVALID', message);

/** @param {unknown} changes */
export function checkChanges(changes) {
  if (!isRecord(changes) || !Object.keys(changes).length) throw invalidSetting('设置参数无效');
  for (const [name, value] of Object.entries(changes)) {
    if (!Object.hasOwn(SETTING_RULES, name)) throw invalidSetting(`不支持的设置：${name}`);
    if (!SETTING_RULES[name].allows(value)) throw invalidSetting(SETTING_RULES[name].refusal);
  }
}
