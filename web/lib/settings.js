// The values that the learner's settings may take, wherever they come from: storage, the server or a form.
import { clamp, completeOrder, oneOf } from './values.js';

export const THEME_KEYS = /** @type {const} */ ([
  'clear-blue',
  'cherry-pink',
  'mist-purple',
  'apricot-dawn',
  'night-study',
  'paper-green',
]);
export const DEFAULT_THEME_KEY = 'clear-blue';

export const FONT_SCALE_VERSION = 2;
export const DEFAULT_FONT_LEVEL = 2;

/** 0 means no limit. */
export const REVIEW_HISTORY_DAYS = [7, 14, 30, 60, 0];
export const DEFAULT_REVIEW_HISTORY_DAYS = 60;

export const ITEM_STUDY_TABS = ['collocations', 'inflections', 'derivatives', 'synonyms', 'roots', 'notes'];

export const READ_ALOUD_MODES = ['none', 'word', 'meaning', 'meaning_examples'];

export const HOME_SHORTCUT_IDS = [
  'ai-assistant',
  'quick',
  'export',
  'confusion',
  'listening',
  'audio-dictation',
  'ai-story',
  'knowledge-class',
  'grammar-learning',
  'common-appendices',
  'article-library',
];

export const DEFAULT_BOOK_CODE = 'ielts';

/** Earlier releases named the books after their editions. */
const BOOK_CODE_ALIASES = new Map([
  ['zhongkao_2025', 'zhongkao'],
  ['gaokao_2027', 'gaokao'],
  ['cet4_2025', 'cet4'],
  ['postgrad_2027', 'postgrad'],
  ['ielts_vocabulary_bible', 'ielts'],
]);

/** @param {unknown} key */
export function normalizeThemeKey(key) {
  return oneOf(key, THEME_KEYS, DEFAULT_THEME_KEY);
}

/**
 * The first scale had no small size: its levels were standard or, from 3 up, large.
 * @param {unknown} level
 * @param {unknown} [scaleVersion]
 */
export function normalizeFontLevel(level, scaleVersion = FONT_SCALE_VERSION) {
  const number = Math.round(Number(level ?? NaN));
  if (!(Number(scaleVersion) >= FONT_SCALE_VERSION)) return number >= 3 ? 3 : DEFAULT_FONT_LEVEL;
  return Number.isNaN(number) ? DEFAULT_FONT_LEVEL : clamp(number, 1, 3);
}

/** @param {unknown} days */
export function normalizeReviewHistoryDays(days) {
  return oneOf(Number(days ?? NaN), REVIEW_HISTORY_DAYS, DEFAULT_REVIEW_HISTORY_DAYS);
}

/** @param {unknown} order */
export function normalizeItemStudyTabOrder(order) {
  return completeOrder(order, ITEM_STUDY_TABS);
}

/** @param {unknown} order */
export function normalizeHomeShortcutOrder(order) {
  return completeOrder(order, HOME_SHORTCUT_IDS);
}

/** @param {unknown} mode */
export function normalizeDetailReadAloudMode(mode) {
  return oneOf(mode, READ_ALOUD_MODES, 'word');
}

/** @param {unknown} code */
export function normalizeBookCode(code) {
  const text = String(code || DEFAULT_BOOK_CODE);
  return BOOK_CODE_ALIASES.get(text) ?? text;
}
