interface App {
  home: {
    /** Set by the study area. */
    provider: HomeProvider | null;
    /** What the last start left for this one, while it is still of the same account, day and book. */
    cachedFrame(): HomeFigures | null;
  };
}

interface HomeProvider {
  /** Null while the book library is not ready. */
  figures(): LiveHomeFigures | null;
  /** The library's loading line or error card. */
  unavailableNotice(): import('../lib/html.js').Content;
}

interface LiveHomeFigures extends Omit<HomeFigures, 'taskSource'> {
  /** Who set the active learning task, if there is one. */
  taskTeacher: { display_name?: string | null; email?: string | null; role?: string | null } | null;
}

interface HomeFigures {
  book: { learned: number; total: number; mastered: number; due: number; percent: number };
  task: HomeTask;
  weakCount: number;
  backlogCount: number;
  taskSource: string;
  bookTitle: string;
  badge: string;
  /** From an earlier study day: the task and the book's due count are last time's, and not shown. */
  dayUnknown?: boolean;
  /** The official catalogues, so that the book page can be browsed during start-up. */
  books: import('../study/library/books.js').Book[];
  phraseBooks: import('../study/library/books.js').Book[];
}

interface HomeTask {
  newCount: number;
  target: number;
  newLabel: string;
  reviewCompletedCount: number;
  reviewTarget: number;
  due: number;
  dueToday: number;
  overdue: number;
  remainingNew: number;
  /** The length of today's queue of new items. */
  pendingNewCount: number;
  percent: number;
  complete: boolean;
  bookComplete: boolean;
}

interface UiState {
  homeFirstFrame?: (HomeFigures & { key: string }) | null;
}
