// The shared state. An area declares the fields it adds by extending these interfaces in its own state.d.ts.

interface AppState {
  accessMode: 'auth' | 'guest';
  route: string;
  /** By progress key; see lib/progress-keys.js. */
  progress: Record<string, ProgressRecord>;
  settings: Settings;
  library: LibraryState;
  study: StudyState;
  quick: QuickState;
  confusion: ConfusionState;
  /** By item id. */
  marks: Record<'words' | 'phrases' | 'unmatched', Record<string, ContentMark>>;
  /** By study day. */
  activity: Record<string, DailyRecord>;
  /** The target of new items, by study day. */
  dailyPlans: Record<string, number>;
  bookReview: BookReviewState | null;
  cloudProfile: import('../../backend/client/index.js').Profile | null;
  /** The account that is signed in, or was when the state was stored. */
  cloudOwnerId: string | null;
  /** The account whose stored marks, settings and session this state carries. Null until they are restored. */
  runtimeOwnerId: string | null;
  pendingSync: PendingSync;
  homeSnapshot: HomeSnapshot;
  ui: UiState;
  schemaVersion: number;
  stateSavedAt: number;
  installDate: string;
  /** This copy lacks what the learning store holds. */
  runtimeInLearningStore?: boolean;
}

interface Settings {
  accent: 'en-US' | 'en-GB';
  rate: number;
  excludeMastered: boolean;
  dailyNew: number;
  extraBatch: number;
  reviewHistoryDays: number;
  studyFontLevel: number;
  fontScaleVersion: number;
  themeKey: string;
  themeVersion: number;
  selectedBookCode: string;
  sequenceMode: 'smart';
  /** Empty while the learner keeps the built-in prompt. */
  wordbookPrompt: string;
  itemStudyTabOrder: string[];
  detailReadAloudMode: string;
  homeShortcutOrder: string[];
  /** When the shortcuts were reordered, until the server has that order; else 0. */
  homeShortcutOrderPending: number;
  updatedAt: number;
}

interface LibraryState {
  contentType: 'word' | 'phrase';
  selectedBookCode: string;
  selectedPhraseBookCode: string;
  sequenceMode: 'smart';
  wordbookSection: 'official' | 'personal' | 'assigned';
  selectedUserWordbookId: string | null;
  selectedUserRevisionId: string | null;
  selectedUserWordbookKind: 'personal' | 'assigned' | null;
  activeUserWordbookId: string | null;
  activeUserRevisionId: string | null;
  activeUserWordbookTitle: string | null;
  activeUserOwnerId: string | null;
  activeUserWordbookSourceOwnerId: string | null;
  activeUserWordbookAudience: 'personal' | 'teacher' | null;
  activeUserAssignment: Record<string, any> | null;
}

interface StudyState {
  index: number;
  filter: string;
  session: StudySession | null;
  /** Stands in for `session` in the local-storage copy. */
  sessionCheckpoint?: Pick<StudySession, 'sessionId' | 'cursor' | 'completedItems' | 'pendingAdvance'> | null;
  phase: 'QUESTION' | 'FEEDBACK' | 'ITEM_STUDY';
  question?: StudyQuestion | null;
  feedback: StudyFeedback | null;
  undo: StudyUndo | null;
  previewOnly: boolean;
  /** A session is being built and is not worth storing yet. */
  deferRuntimeSave?: boolean;
  questionStartedAt: number;
  originRoute: string;
  detailViewedAt: number;
  lastProcessedStudyDay: string | null;
  newQueueStudyDay: string | null;
  newQueueScope: string;
  newQueueIds: string[];
}

interface QuickState {
  page: number;
  search: string;
  filter: string;
  revealed: Record<string, boolean>;
  openActionKey: string | null;
}

interface ConfusionState {
  index: number;
  correct: number;
  wrong: number;
  answered: boolean;
  selected: string | null;
  showGroup: boolean;
}

/** What the server does not have yet. A marker is the time of the local change. */
interface PendingSync {
  progress: Record<string, number>;
  events: StatusEvent[];
  learningEvents: LearningEvent[];
  marks: Record<string, number>;
  daily: Record<string, number>;
  settingsDirty: number;
}

interface DailyRecord {
  newLearned: number;
  newPhrases: number;
  reviewActions: number;
  phraseReviewActions: number;
  totalActions: number;
  correctAnswers: number;
  wrongAnswers: number;
  phraseTotalActions: number;
  phraseCorrectAnswers: number;
  phraseWrongAnswers: number;
  studySeconds: number;
  phraseStudySeconds: number;
  newWordIds: string[];
  newPhraseIds: string[];
  reviewWordIds: string[];
  reviewPhraseIds: string[];
  wordbookStudySeconds?: Record<string, { studySeconds: number; phraseStudySeconds: number }>;
  updatedAt: number;
}

interface HomeSnapshot {
  userId: string | null;
  currentBookId: string | null;
  todayNewCount: number;
  todayReviewedCount: number;
  pendingReviewCount: number;
  learnedCount: number;
  masteredCount: number;
  weakCount: number;
  updatedAt: number;
}

/** Whose pages were open when a route was left. */
interface RouteContext {
  route: string;
  studentId: string | null;
  personalWordbookId: string | null;
  commonAppendixId: string | null;
}

interface UiState {
  routeStack: string[];
  routeContexts: RouteContext[];
  routeParents: Record<string, string>;
  resumeView?: import('../routes/view-state.js').ViewSnapshot | null;
  studentId: string | null;
  activeTaskId: string | null;
  personalWordbookId: string | null;
  commonAppendixId: string | null;
  favoriteLibraryTab: string;
  articleFilter: string;
  articleId: string | null;
  bookCatalogContentType: 'word' | 'phrase' | null;
  floatingSessionDock: { x: number | null; y: number; expanded: boolean };
  reportType: string;
  reportDate: string | null;
  reportWeekStart: string | null;
  reportModel: ReportModel | null;
  weeklyReport: ReportModel | null;
  updateCheckedAt: number;
  skippedUpdateVersionCode: number;
  syncStatus: 'local' | 'syncing' | 'synced' | 'error';
  lastSyncedAt: number;
  lastSuccessfulSyncAt: string | null;
  lastFullSyncAt: number | null;
  learningHistoryResetAt: number;
  statsRange: string;
  statsCalendarOffset: number;
  itemStudyTabs: Record<string, string>;
  itemStudyExpanded: Record<string, boolean>;
  vocabularyTest: VocabularyTestState | null;
  vocabularyResultId: string | null;
  wordCorrectionStatus: string;
  wordCorrectionType: string;
  wordCorrectionSearch: string;
  wordCorrectionStart: string;
  wordCorrectionEnd: string;
  dictationDraft: DictationDraft | null;
  lastDictationExport: DictationExportRecord | null;
  startupMetrics: Record<string, number>;
}

// The shell only stores these; their fields belong to the areas.
interface DictationDraft {}
interface DictationExportRecord {}
interface ReportModel {}
interface StudyFeedback {}
interface StudyQuestion {}
interface StudyUndo {}
