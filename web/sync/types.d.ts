/** By the name of a day record's counter. What is absent is 0. */
type DayCounters = Record<string, number>;

/** What the server does not have of a day. The book parts are by word book id. */
interface DayIncrement {
  delta: DayCounters;
  bookDelta: Record<string, DayCounters>;
  /** Lower bounds, from a record that was waiting for an upload before it had any of this. */
  floor: DayCounters;
  bookFloor: Record<string, DayCounters>;
}

interface DayBatch extends DayIncrement {
  id: string;
  day: string;
  snapshot: import('../backend/client/index.js').Row;
  /** The history reset that the device knew of. */
  resetAt: number;
}

interface DaySyncState extends DayIncrement {
  /** Each counter's value when it was last looked at. */
  observed: DayCounters;
  observedBooks: Record<string, DayCounters>;
  /** Sent, or about to be, and not acknowledged. */
  batch: DayBatch | null;
}

interface DailyRecord {
  syncV1?: DaySyncState;
}

type SyncedDay = DailyRecord & { syncV1: DaySyncState };

interface LearningEvent {
  source_user_wordbook_id?: string | null;
  source_revision_id?: string | null;
  error_type?: string | null;
  /** An answer about an own entry carries the entry's progress. These three stay on the device. */
  _progress_key?: string;
  _progress_snapshot?: ProgressRecord;
  _previous_progress?: ProgressRecord | null;
}

interface ContentMark {
  /** The favourite flag of the server's mark row, from before the private library kept favourites. */
  legacyFavorite?: boolean;
}

interface UiState {
  /** Rises whenever a download has brought rows. */
  studyProgressRefreshRevision?: number;
  privateLibraryPending?: number;
}

/** What the pieces of the synchronisation work with. None of them touches the document. */
interface SyncContext {
  app: App;
  engine: typeof LumaquillLearningEngine;
  days: typeof LumaquillDailySyncState;
  timers: Pick<Window, 'setTimeout' | 'clearTimeout'>;
}

interface App {
  sync: ReturnType<typeof import('./sync.js').createSync>;
}
