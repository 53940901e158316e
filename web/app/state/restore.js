// Turns a stored copy of the state, of any age and in any condition, into a sound one.
import { normalizeDailyRecord } from '../../lib/daily-record.js';
import { currentStudyDay } from '../../lib/dates.js';
import * as settingValues from '../../lib/settings.js';
import { readJson } from '../../lib/storage.js';
import { isRecord, oneOf } from '../../lib/values.js';
import { defaultState } from './defaults.js';

/** @typedef {Record<string, any>} Stored */
/** @typedef {(record: Stored, now: number, cloneNested: boolean) => ProgressRecord} NormalizeProgress */

export const STATE_KEY = 'lumaquill_state';
const OLDEST_KEY = 'lumaquill_v02';
/** Of copies saved at the same time, the earlier key holds. */
const STATE_KEYS = [STATE_KEY, 'lumaquill_v03', OLDEST_KEY];

const RESUMABLE_TESTS = ['reading_vlt_foundation', 'reading_vst_quick_40', 'reading_vst_20k'];
const OLD_STUDY_FILTERS = new Map([
  ['today', 'new'],
  ['due', 'review'],
  ['learning', 'all'],
]);
const LIBRARY_TEXTS = /** @type {const} */ ([
  'selectedUserWordbookId',
  'selectedUserRevisionId',
  'activeUserWordbookId',
  'activeUserRevisionId',
  'activeUserWordbookTitle',
  'activeUserOwnerId',
  'activeUserWordbookSourceOwnerId',
]);

/**
 * The state to start with. Never throws.
 * @param {Pick<Storage, 'getItem'>} storage
 * @param {NormalizeProgress} normalizeProgress
 */
export function loadState(storage, normalizeProgress) {
  try {
    const [newest] = STATE_KEYS.map((key) => ({ key, stored: readJson(storage, key) }))
      .filter(({ stored }) => isRecord(stored))
      .sort((a, b) => (Number(b.stored.stateSavedAt) || 0) - (Number(a.stored.stateSavedAt) || 0));
    if (!newest) return defaultState();
    const state = restoreState(newest.key === OLDEST_KEY ? fromOldestForm(newest.stored) : newest.stored);
    normalizeProgressStore(state.progress, normalizeProgress);
    return state;
  } catch {
    return defaultState();
  }
}

/**
 * Lays a stored copy over the defaults, group by group.
 * @param {Stored} stored
 * @returns {AppState}
 */
export function restoreState(stored) {
  const defaults = defaultState();
  const cloudProfile = stored.cloudProfile?.id ? stored.cloudProfile : null;
  const cloudOwnerId = stored.cloudOwnerId || cloudProfile?.id || null;
  const settings = restoreSettings(recordOf(stored.settings), defaults.settings);
  const activity = restoreActivity(recordOf(stored.activity));

  /** @type {AppState} */
  const state = {
    ...defaults,
    ...stored,
    accessMode: stored.accessMode === 'guest' ? 'guest' : 'auth',
    cloudProfile,
    cloudOwnerId,
    runtimeOwnerId: stored.runtimeOwnerId === undefined ? cloudOwnerId : stored.runtimeOwnerId,
    settings,
    activity,
    library: restoreLibrary(recordOf(stored.library), defaults.library, settings),
    study: restoreStudy(recordOf(stored.study), defaults.study),
    quick: overlay(defaults.quick, stored.quick),
    confusion: overlay(defaults.confusion, stored.confusion),
    homeSnapshot: overlay(defaults.homeSnapshot, stored.homeSnapshot),
    ui: overlay(defaults.ui, stored.ui),
    marks: overlay(defaults.marks, stored.marks),
    progress: recordOf(stored.progress),
    dailyPlans: recordOf(stored.dailyPlans),
    pendingSync: restorePending(overlay(defaults.pendingSync, stored.pendingSync), settings, activity),
  };

  if (state.quick.filter === 'today') state.quick.filter = 'today-new';
  if (!RESUMABLE_TESTS.includes(stored.ui?.vocabularyTest?.testType)) {
    state.ui.vocabularyTest = null;
    if (state.route === 'vocabulary-test-run') state.route = 'vocabulary-size';
  }
  return state;
}

/**
 * Brings every record up to the scheduler's form, in place, and returns the keys of those that were not.
 * @param {Record<string, Stored>} progress
 * @param {NormalizeProgress} normalizeProgress
 */
export function normalizeProgressStore(progress, normalizeProgress) {
  const now = Date.now();
  /** @type {Set<string>} */
  const upgraded = new Set();
  for (const [key, record] of Object.entries(progress)) {
    if (!isRecord(record)) {
      delete progress[key];
      continue;
    }
    record.updatedAt ??= record.lastReviewed ?? 0;
    if (record.firstStudied === undefined) record.firstStudied = record.lastReviewed ?? null;
    record.reviewCount = Number(record.reviewCount) || 0;
    record.wrongCount = Number(record.wrongCount) || 0;
    record.weaknessScore = Math.max(0, Number(record.weaknessScore) || 0);
    const normalized = normalizeProgress(record, now, false);
    if (normalized === record) continue;
    Object.assign(record, normalized);
    upgraded.add(key);
  }
  return upgraded;
}

/** @param {Stored} activity */
export function restoreActivity(activity) {
  return Object.fromEntries(
    Object.entries(activity).map(([day, value]) => [day, normalizeDailyRecord(value)]),
  );
}

/** @param {Stored} stored */
function fromOldestForm(stored) {
  return {
    ...stored,
    dailyPlans: {},
    cloudProfile: null,
    pendingSync: {},
    study: { filter: 'today', ...stored.study },
  };
}

/**
 * @param {Stored} stored
 * @param {Settings} defaults
 * @returns {Settings}
 */
function restoreSettings(stored, defaults) {
  return {
    ...overlay(defaults, stored),
    selectedBookCode: settingValues.normalizeBookCode(stored.selectedBookCode ?? stored.selectedBookSlug),
    studyFontLevel: settingValues.normalizeFontLevel(stored.studyFontLevel, stored.fontScaleVersion ?? 1),
    fontScaleVersion: settingValues.FONT_SCALE_VERSION,
    themeKey: settingValues.normalizeThemeKey(stored.themeKey),
    themeVersion: defaults.themeVersion,
    itemStudyTabOrder: settingValues.normalizeItemStudyTabOrder(stored.itemStudyTabOrder),
    homeShortcutOrder: settingValues.normalizeHomeShortcutOrder(stored.homeShortcutOrder),
    detailReadAloudMode: settingValues.normalizeDetailReadAloudMode(stored.detailReadAloudMode),
    reviewHistoryDays: settingValues.normalizeReviewHistoryDays(stored.reviewHistoryDays),
    sequenceMode: defaults.sequenceMode,
    updatedAt: Number(stored.updatedAt) || 0,
  };
}

/**
 * @param {Stored} stored
 * @param {LibraryState} defaults
 * @param {Settings} settings
 * @returns {LibraryState}
 */
function restoreLibrary(stored, defaults, settings) {
  const bookCode = stored.selectedBookCode || stored.selectedBookSlug || settings.selectedBookCode;
  return {
    ...overlay(defaults, stored),
    ...Object.fromEntries(LIBRARY_TEXTS.map((name) => [name, stored[name] ? String(stored[name]) : null])),
    selectedBookCode: settingValues.normalizeBookCode(bookCode),
    sequenceMode: defaults.sequenceMode,
    contentType: oneOf(stored.contentType, ['phrase'], 'word'),
    wordbookSection: oneOf(stored.wordbookSection, ['personal', 'assigned'], 'official'),
    selectedUserWordbookKind: oneOf(stored.selectedUserWordbookKind, ['personal', 'assigned'], null),
    activeUserWordbookAudience: oneOf(stored.activeUserWordbookAudience, ['personal', 'teacher'], null),
    activeUserAssignment: isRecord(stored.activeUserAssignment) ? stored.activeUserAssignment : null,
  };
}

/**
 * @param {Stored} stored
 * @param {StudyState} defaults
 */
function restoreStudy(stored, defaults) {
  const study = overlay(defaults, stored);
  study.filter = OLD_STUDY_FILTERS.get(study.filter) ?? study.filter;
  study.phase = oneOf(
    stored.phase,
    ['QUESTION', 'FEEDBACK', 'ITEM_STUDY'],
    study.feedback ? 'FEEDBACK' : 'QUESTION',
  );
  if (study.phase === 'ITEM_STUDY' && !study.feedback && !study.previewOnly) {
    Object.assign(study, { phase: 'QUESTION', question: null });
  }
  return study;
}

/**
 * @param {PendingSync & { dailyDirty?: boolean }} stored
 * @param {Settings} settings
 * @param {Record<string, DailyRecord>} activity
 * @returns {PendingSync}
 */
function restorePending({ dailyDirty, ...pending }, settings, activity) {
  // One flag used to stand for all the days.
  if (dailyDirty) {
    const days = Object.keys(activity);
    for (const day of days.length ? days : [currentStudyDay()])
      pending.daily[day] = activity[day]?.updatedAt || 1;
  }
  return { ...pending, settingsDirty: pending.settingsDirty ? settings.updatedAt || 1 : 0 };
}

/**
 * The stored fields over the default ones, except where a list or record has become something else.
 * @template {object} T
 * @param {T} defaults
 * @param {unknown} stored
 * @returns {T}
 */
function overlay(defaults, stored) {
  const sound = Object.entries(recordOf(stored)).filter(([name, value]) => {
    const usual = /** @type {Stored} */ (defaults)[name];
    return Array.isArray(usual) ? Array.isArray(value) : !isRecord(usual) || isRecord(value);
  });
  return { ...defaults, ...Object.fromEntries(sound) };
}

/**
 * @param {unknown} value
 * @returns {Stored}
 */
function recordOf(value) {
  return isRecord(value) ? value : {};
}
