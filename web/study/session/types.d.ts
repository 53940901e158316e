interface StudySession {
  /** What the session was built for. When one of these no longer holds it is built again. */
  studyDay?: string;
  studyContextKey?: string;
  reviewHistoryDays?: number;
  studyQueueVersion?: string;
  optionGeneratorVersion?: string;
  /** The count of downloads when the queue was last checked against the learner's records. */
  newValidationRevision?: number;
  reviewValidationRevision?: number;
  /** Likewise, when the day's review lists were last rebuilt from the records. */
  dayListsRevision?: number;
  /** The learner asked for just these items, so the rest of the day's are not missing from it. */
  isSelection?: boolean;

  /** By queue item id. */
  preGeneratedQuestions?: Record<string, StudyQuestion>;
  /** Options that turned out to be right as well, by `<type>:<id>:<direction>`. */
  distinctionExcluded?: Record<string, string[]>;

  /** A review round keeps its denominator, whatever is retried or falls due meanwhile. */
  reviewTaskTarget?: number;
  reviewTaskCompletedCount?: number;
  reviewTaskCompletedIds?: string[];
  bookReviewRoundId?: string | null;
}

interface StudyOption {
  contentType: ContentType;
  /** The option's id, whatever its type. */
  wordId: string;
  word: string;
  label: string;
  meaningLabel: string;
}

interface StudyQuestion {
  itemId: string;
  contentType: ContentType;
  targetWordId: string;
  direction: Direction;
  prompt: string;
  correctOptionWordId: string;
  correctOptionContentType: ContentType;
  options: StudyOption[];
  distractorWordIds: string[];
  optionGeneratorVersion: string;
  clientOptionGeneratorVersion: string;
}

interface StudyFeedback {
  eventId: string;
  correct: boolean;
  firstClickedOptionWordId: string;
  firstClickedOptionContentType: ContentType;
  /** The identities of the wrong options that the learner has opened. */
  viewedOptionIds: string[];
  /** The option whose detail is on show. */
  detailWordId: string;
  detailContentType: ContentType;
  lockedAt: number;
}

/** The item that was finished last. */
interface StudyUndo {
  contentType: ContentType;
  wordId: string;
  item: StudyItem;
  viewedAt: number;
}

interface LearningEvent {
  viewed_correct_detail?: boolean;
  source_user_wordbook_id?: string | null;
  source_revision_id?: string | null;
  /** An own entry's record travels with its answer. */
  _progress_key?: string;
  _progress_snapshot?: ProgressRecord;
  _previous_progress?: ProgressRecord;
}

/** An area that runs its own session on the study screen. Nothing it does touches the learner's records. */
interface StudyBorrower {
  /** Where it was opened from, and where a restart resumes. */
  route: string;
  title: string;
  answer(option: StudyOption, elapsedMs: number): unknown;
  /** From the feedback on a wrong answer to the item's detail page. */
  detail(): unknown;
  advance(): unknown;
  master(item: StudyItem, mastered: boolean): unknown;
  /** The learner wants to leave: end the loan and navigate. */
  exit(): unknown;
  /** The loan is over, also when the learner went elsewhere or signed out. */
  ended?(): void;
  progressFor(item: StudyItem): Partial<ProgressRecord> | null | undefined;
  isMastered(item: StudyItem): boolean;
  /** Shown when the session has no item left. */
  completion(): import('../../lib/html.js').Content;
}

/** What a borrower wants on the screen. */
interface BorrowedView {
  /** With a `contentPool` that holds the items of its queue and of the question's options. */
  session: StudySession;
  question: StudyQuestion | null;
  phase: StudyState['phase'];
  /** Once the question is answered. */
  chosenOptionId?: string | null;
  previous?: StudyItem | null;
}

/** The whole-book review, whose answers go to a round of its own instead of the scheduler. */
interface BookReviewDriver {
  /** Loads the round and calls `beginStudySession('book-review', openItems())`. */
  start(): Promise<unknown>;
  roundId(): string | null;
  openItems(): StudyItem[];
  isOpen(item: import('../../lib/items.js').ItemLike): boolean;
  /** Stores the answer durably, or throws. */
  answer(item: StudyItem, correct: boolean, now: number, eventId: string): Promise<unknown>;
  progress(): { completed: number; total: number };
  completion(): import('../../lib/html.js').Content;
}

type StudyService = ReturnType<typeof import('./content.js').createSessionContent> &
  ReturnType<typeof import('./sessions.js').createSessions> &
  ReturnType<typeof import('./start.js').createStarter> &
  ReturnType<typeof import('./answering.js').createAnswering> &
  ReturnType<typeof import('./steps.js').createSteps> &
  ReturnType<typeof import('./previews.js').createPreviews> &
  ReturnType<typeof import('./loans.js').createLoans> & {
    /** Set by the whole-book review. */
    bookReview: BookReviewDriver | null;
  };

interface App {
  study: StudyService;
  warmups: ReturnType<typeof import('./warmups.js').createWarmups>;
  questions: ReturnType<typeof import('../questions/questions.js').createQuestions>;
  studyScreen: ReturnType<typeof import('../screen/screen.js').createStudyScreen>;
  distinction: ReturnType<typeof LumaquillStudyDistinctionController.create>;
  itemStudy: ReturnType<typeof LumaquillItemStudyView.create>;
}
