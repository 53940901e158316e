interface CoachingStudent {
  id: string;
  name: string;
}

interface CoachingBook {
  id: string;
  name: string;
  code: string;
  count: number;
  source_version: string;
  metadata: { exam_scope?: string; meaning_policy?: string; content_version?: string };
}

interface CoachingOverview {
  students: CoachingStudent[];
  books: CoachingBook[];
}

/** What a student's records say about some words. The rows are the server's. */
interface CoachingFacts {
  progress: ({ word_id: string; first_studied_at?: string | null } & Record<string, unknown>)[];
  masteredIds: string[];
}

/** The facts about exactly the words in `items`. */
interface CoachingRecordFacts extends CoachingFacts {
  items: { wordId: string; word?: string; meaning?: string }[];
}

/** A coaching session, as the server holds it. */
interface CoachingContext extends CoachingRecordFacts {
  id: string;
  studentId: string;
  bookId: string;
  state: {
    session: StudySession;
    /** Null once the session is finished. */
    question: (StudyQuestion & { id: string }) | null;
    phase: StudyState['phase'];
    feedback: { correct: boolean; optionId: string } | null;
    previousId: string | null;
  };
}

/** Carries out an action of the server function `word-coaching`. */
type CoachingSend = (action: string, data?: Record<string, any>) => Promise<any>;

interface CoachingView {
  student: CoachingStudent;
  book: CoachingBook;
  items: StudyItem[];
}

interface CoachingStudyView extends CoachingView {
  readonly context: CoachingContext;
  /** A step is under way, and no other is taken meanwhile. */
  readonly saving: boolean;
  readonly previous: StudyItem | null;
  /** A demonstration to a class, of which nothing is recorded. */
  group: boolean;
  actions: {
    answer(optionId: string, elapsedMs: number): Promise<unknown>;
    detail(): Promise<unknown>;
    advance(elapsedMs: number): Promise<unknown>;
    master(wordId: string, mastered: boolean): Promise<unknown>;
    exit(): void;
  };
}

interface CoachingQuickView extends CoachingView {
  facts: import('./facts.js').Facts;
  setMaster(wordId: string, mastered: boolean): Promise<unknown>;
}

/** Its `items` are the selected words. */
interface CoachingExportView extends CoachingView {
  exit(): void;
}

/** What other areas add to coaching. Each sets its own while it installs, and its buttons then appear. */
interface CoachingJoins {
  /** Opens the page `export` on these words. */
  print?(view: CoachingExportView): unknown;
  classroom?: {
    choose(students: CoachingStudent[], launch: (roster: CoachingStudent[]) => unknown): unknown;
    history(): unknown;
    groupActive(): boolean;
  };
}

interface UiState {
  wordCoachingSelection?: {
    ownerId: string;
    studentId: string;
    bookId: string;
    amount: number | null;
  } | null;
  wordCoachingCatalog?: { ownerId: string; role: string; data: CoachingOverview } | null;
}

interface App {
  coaching: ReturnType<typeof LumaquillWordCoachingController.create> & {
    joins: CoachingJoins;
    /** The card on the study screen, while that belongs to a coaching session. */
    current(): { group: boolean; studentId: string; wordId: string; phase: StudyState['phase'] } | null;
  };
}
