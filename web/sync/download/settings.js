import { defaultState } from '../../app/state/defaults.js';
import { toMilliseconds } from '../../lib/dates.js';
import {
  FONT_SCALE_VERSION,
  normalizeBookCode,
  normalizeDetailReadAloudMode,
  normalizeFontLevel,
  normalizeHomeShortcutOrder,
  normalizeItemStudyTabOrder,
  normalizeReviewHistoryDays,
  normalizeThemeKey,
} from '../../lib/settings.js';

/** @import { Row } from '../../backend/client/index.js' */

/**
 * The later of the two sets stays. An account that is new to the device has no settings time, so it takes the
 * server's. True when the settings were replaced.
 * @param {AppState} state
 * @param {Row} row
 */
export function mergeRemoteSettings({ settings, library, pendingSync }, row) {
  const remoteTime = toMilliseconds(row.updated_at);
  const replaced = remoteTime > settings.updatedAt;
  if (replaced) {
    Object.assign(settings, settingsFromRemote(row, settings), { updatedAt: remoteTime });
    library.selectedBookCode = settings.selectedBookCode;
    pendingSync.settingsDirty = 0;
  } else if (settings.updatedAt > remoteTime) {
    pendingSync.settingsDirty ||= settings.updatedAt;
  }

  const hadOlderFontScale = replaced && !(row.font_scale_version >= FONT_SCALE_VERSION);
  const keptOwnOrder = settings.homeShortcutOrderPending && 'home_shortcut_order' in row;
  if (hadOlderFontScale || keptOwnOrder) {
    pendingSync.settingsDirty = settings.updatedAt = Math.max(Date.now(), remoteTime + 1);
  }
  return replaced;
}

/**
 * What an older backend has no column for stays as it is.
 * @param {Row} row
 * @param {Settings} local
 * @returns {Partial<Settings>}
 */
function settingsFromRemote(row, local) {
  const defaults = defaultState().settings;
  /** @type {(column: string, own: unknown) => unknown} */
  const stored = (column, own) => (column in row ? row[column] : own);
  const order = local.homeShortcutOrderPending ? null : row.home_shortcut_order;
  return {
    dailyNew: Number(row.daily_new_words) || defaults.dailyNew,
    extraBatch: Number(row.extra_batch_size) || defaults.extraBatch,
    accent: row.preferred_accent === 'uk' ? 'en-GB' : 'en-US',
    excludeMastered: row.exclude_mastered !== false,
    rate: Number(row.speech_rate) || defaults.rate,
    itemStudyTabOrder: normalizeItemStudyTabOrder(stored('item_study_tab_order', local.itemStudyTabOrder)),
    detailReadAloudMode: normalizeDetailReadAloudMode(
      stored('detail_read_aloud_mode', local.detailReadAloudMode),
    ),
    homeShortcutOrder: normalizeHomeShortcutOrder(order ?? local.homeShortcutOrder),
    reviewHistoryDays: normalizeReviewHistoryDays(
      stored('review_history_days', local.reviewHistoryDays) ?? 0,
    ),
    wordbookPrompt: String(stored('wordbook_prompt', local.wordbookPrompt) ?? ''),
    studyFontLevel: normalizeFontLevel(row.study_font_level, row.font_scale_version ?? 1),
    themeKey: normalizeThemeKey(stored('theme_key', local.themeKey)),
    selectedBookCode: normalizeBookCode(stored('selected_book_code', local.selectedBookCode)),
  };
}
