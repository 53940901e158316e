// The scheduler's records. Times are milliseconds since the epoch; 0 or null means "not set".

type ContentType = import('../../lib/progress-keys.js').ContentType;
type Direction = 'en_to_zh' | 'zh_to_en';
type StudyMode = 'new' | 'quick' | 'review' | 'weak' | 'quick-preview' | 'book-review';
type MasteryStage = 'unseen' | 'learning' | 'consolidating' | 'mastered';

/** The learner's progress on one word, phrase or own entry. */
interface ProgressRecord {
  contentType: ContentType;
  entityType?: ContentType;
  contentId: string | null;
  wordId?: string;
  wordKey?: string;
  bookId?: string | null;
  phraseId?: string;
  phraseKey?: string;
  phraseBookId?: string | null;
  userEntryId?: string | null;
  revisionId?: string | null;

  userWordbookId?: string | null;
  revisionItemId?: string | null;
  userWordbookOwnerId?: string | null;
  userWordbookAudience?: string | null;
  userWordbookTitle?: string | null;

  day0Pass1Completed: boolean;
  day0Pass2Completed: boolean;
  day0Pass3Completed: boolean;
  reviewStage: number;
  reviewCorrectStreak: number;
  /** 1 waits for the English-to-Chinese answer, 2 for the Chinese-to-English confirmation. */
  relearningStep: number;
  lapseCount: number;
  day0LapseCount: number;

  weaknessScore: number;
  lastWeakReason?: string | null;
  lastWeakEventAt?: number | null;
  weakEnteredAt?: number | null;

  nextDue: number | null;
  /** The older name of `nextDue`. */
  nextReview?: number | null;
  firstStudied: number | null;
  lastReviewed: number;
  /** The last correct review or finished relearning; never an initial pass. */
  actualReviewedAt: number;
  lastAttemptAt: number;
  updatedAt?: number;
  clientStateUpdatedAt?: number;
  serverUpdatedAt?: number;

  lastResult?: 'correct' | 'wrong' | null;
  lastDirection?: Direction | null;
  reviewCount?: number;
  correctCount?: number;
  wrongCount?: number;

  masteryStage: MasteryStage;
  learningStage: 'new' | 'day0' | 'review';
  /** The older three-state mirror of `masteryStage`. */
  status?: 'unknown' | 'fuzzy' | 'mastered';
  schedulerSchemaVersion: number;

  /** Where an own entry's progress lives since it was matched to an official item. */
  mergedToWordId?: string;
  mergedToPhraseId?: string;
  mergedAt?: number;
}

/** One planned question. */
interface QueueItem {
  itemId: string;
  entityType: ContentType;
  contentType: ContentType;
  entityId: string;
  contentId: string;
  wordId?: string;
  bookId?: string | null;
  phraseId?: string;
  phraseBookId?: string | null;
  userEntryId?: string;
  revisionId?: string | null;
  lexicalType?: string;
  mode: StudyMode;
  direction: Direction;
  passNumber: number | null;
  relearnStep: number | null;
  quickOnly: boolean;
  attempt: number;
}

interface StudySession {
  sessionId: string;
  mode: string;
  queue: QueueItem[];
  /** The identities that were planned at the start: the task the learner sees. */
  taskItemIds: string[];
  completedTaskItemIds: string[];
  cursor: number;
  completedItems: number;
  answeredItems: number;
  startedAt: number;
  previousDistractors: Record<string, string[]>;
  /** True between an answer and the move to the next item. */
  pendingAdvance: boolean;
  contentPool?: StudyItem[];
  /** In the learning store, the version of the row that holds the pool. */
  contentPoolReference?: string;
  /** Stored: where the queue's items are kept, and their order. */
  queueReference?: { version: string; order: number[] };
}

/** One answer, as the server stores it. */
interface LearningEvent {
  event_id: string;
  user_id: string | null;
  session_id: string;
  mode: StudyMode;
  direction: Direction;
  pass_number: number | null;
  word_id?: string;
  book_id?: string | null;
  correct_option_word_id?: string;
  first_clicked_option_word_id?: string | null;
  presented_distractor_word_ids?: string[];
  phrase_id?: string;
  phrase_book_id?: string | null;
  correct_option_phrase_id?: string;
  first_clicked_option_phrase_id?: string | null;
  user_entry_id?: string;
  revision_id?: string | null;
  selected_word_id?: string | null;
  selected_user_entry_id?: string | null;
  first_attempt_correct: boolean;
  question_result: 'correct' | 'wrong';
  response_time_ms: number;
  explored_wrong_option_ids: string[];
  created_at: string;
  updated_at: string;
}
