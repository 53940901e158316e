import { localDateKey } from '../../lib/dates.js';
import {
  DEFAULT_BOOK_CODE,
  DEFAULT_FONT_LEVEL,
  DEFAULT_REVIEW_HISTORY_DAYS,
  DEFAULT_THEME_KEY,
  FONT_SCALE_VERSION,
  HOME_SHORTCUT_IDS,
  ITEM_STUDY_TABS,
} from '../../lib/settings.js';

export const STATE_SCHEMA_VERSION = 15;

/**
 * A fresh state that shares nothing with any other.
 * @returns {AppState}
 */
export function defaultState() {
  return {
    accessMode: 'auth',
    route: 'home',
    progress: {},
    settings: defaultSettings(),
    library: defaultLibrary(),
    study: defaultStudy(),
    quick: { page: 0, search: '', filter: 'all', revealed: {}, openActionKey: null },
    confusion: { index: 0, correct: 0, wrong: 0, answered: false, selected: null, showGroup: false },
    marks: { words: {}, phrases: {}, unmatched: {} },
    activity: {},
    dailyPlans: {},
    bookReview: null,
    cloudProfile: null,
    cloudOwnerId: null,
    runtimeOwnerId: null,
    pendingSync: { progress: {}, events: [], learningEvents: [], marks: {}, daily: {}, settingsDirty: 0 },
    homeSnapshot: {
      userId: null,
      currentBookId: null,
      todayNewCount: 0,
      todayReviewedCount: 0,
      pendingReviewCount: 0,
      learnedCount: 0,
      masteredCount: 0,
      weakCount: 0,
      updatedAt: 0,
    },
    ui: defaultUi(),
    schemaVersion: STATE_SCHEMA_VERSION,
    stateSavedAt: 0,
    installDate: localDateKey(),
  };
}

/** @returns {Settings} */
function defaultSettings() {
  return {
    accent: 'en-US',
    rate: 0.9,
    excludeMastered: true,
    dailyNew: 30,
    extraBatch: 10,
    reviewHistoryDays: DEFAULT_REVIEW_HISTORY_DAYS,
    studyFontLevel: DEFAULT_FONT_LEVEL,
    fontScaleVersion: FONT_SCALE_VERSION,
    themeKey: DEFAULT_THEME_KEY,
    themeVersion: 1,
    selectedBookCode: DEFAULT_BOOK_CODE,
    sequenceMode: 'smart',
    wordbookPrompt: '',
    itemStudyTabOrder: [...ITEM_STUDY_TABS],
    detailReadAloudMode: 'word',
    homeShortcutOrder: [...HOME_SHORTCUT_IDS],
    homeShortcutOrderPending: 0,
    updatedAt: 0,
  };
}

/** @returns {LibraryState} */
function defaultLibrary() {
  return {
    contentType: 'word',
    selectedBookCode: DEFAULT_BOOK_CODE,
    selectedPhraseBookCode: 'phrase_cet4_core',
    sequenceMode: 'smart',
    wordbookSection: 'official',
    selectedUserWordbookId: null,
    selectedUserRevisionId: null,
    selectedUserWordbookKind: null,
    activeUserWordbookId: null,
    activeUserRevisionId: null,
    activeUserWordbookTitle: null,
    activeUserOwnerId: null,
    activeUserWordbookSourceOwnerId: null,
    activeUserWordbookAudience: null,
    activeUserAssignment: null,
  };
}

/** @returns {StudyState} */
export function defaultStudy() {
  return {
    index: 0,
    filter: 'new',
    session: null,
    phase: 'QUESTION',
    feedback: null,
    undo: null,
    previewOnly: false,
    questionStartedAt: 0,
    originRoute: 'home',
    detailViewedAt: 0,
    lastProcessedStudyDay: null,
    newQueueStudyDay: null,
    newQueueScope: '',
    newQueueIds: [],
  };
}

/** @returns {UiState} */
function defaultUi() {
  return {
    routeStack: [],
    routeContexts: [],
    routeParents: {},
    studentId: null,
    activeTaskId: null,
    personalWordbookId: null,
    commonAppendixId: null,
    favoriteLibraryTab: 'words',
    articleFilter: 'all',
    articleId: null,
    bookCatalogContentType: null,
    floatingSessionDock: { x: null, y: 72, expanded: false },
    reportType: 'daily',
    reportDate: null,
    reportWeekStart: null,
    reportModel: null,
    weeklyReport: null,
    updateCheckedAt: 0,
    skippedUpdateVersionCode: 0,
    syncStatus: 'local',
    lastSyncedAt: 0,
    lastSuccessfulSyncAt: null,
    lastFullSyncAt: null,
    learningHistoryResetAt: 0,
    statsRange: 'week',
    statsCalendarOffset: 0,
    itemStudyTabs: {},
    itemStudyExpanded: {},
    vocabularyTest: null,
    vocabularyResultId: null,
    wordCorrectionStatus: 'pending',
    wordCorrectionType: 'all',
    wordCorrectionSearch: '',
    wordCorrectionStart: '',
    wordCorrectionEnd: '',
    dictationDraft: null,
    lastDictationExport: null,
    startupMetrics: {},
  };
}
