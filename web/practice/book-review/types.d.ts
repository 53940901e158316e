interface BookReviewEvent {
  event_id: string;
  /** Given in the round itself, or in an ordinary review. */
  source: 'book' | 'normal';
  occurred_at: string;
  correct: boolean;
}

/** Everything after `answer_events` follows from what is before it. Replaced, never changed. */
interface BookReviewItem {
  content_key: string;
  is_present: boolean;
  /** Manually mastered. */
  excluded: boolean;
  /** Passed before the answers that are listed. */
  carried_completed: boolean;
  answer_events: BookReviewEvent[];
  completed: boolean;
  completed_on: string | null;
  last_attempt_on: string | null;
  last_attempt_at: string | null;
  last_correct: boolean | null;
  due_on: null;
  needs_relearn: boolean;
  correct_streak: number;
}

interface BookReviewRound {
  id: string;
  user_id: string;
  scope_key: string;
  book_title: string;
  is_current: boolean;
  started_at: string;
  localRuleVersion: string;
  /** By identity. */
  items: Record<string, BookReviewItem>;
}

interface BookReviewAnswer {
  event_id: string;
  round_id: string;
  content_key: string;
  correct: boolean;
  occurred_at: string;
}

interface BookReviewState {
  ownerId: string;
  /** By scope. */
  rounds: Record<string, BookReviewRound>;
  pending: BookReviewAnswer[];
  /** By `<round id>:<identity>`, until the server has them. */
  normalFirst: Record<string, BookReviewAnswer>;
}
