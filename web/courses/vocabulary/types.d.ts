interface UiState {
  /** The time used on a question when the test was interrupted, in case the server did not hear of it. */
  vocabularyPausedClock?: { ownerId: string; sessionId: string; itemId: string; activeMs: number } | null;
}

type VocabularyResponseType = 'answered' | 'unknown' | 'timeout';

interface VocabularyItem {
  id: string;
  word?: string;
  /** A sentence with the tested word in angle brackets. */
  context?: string;
  options?: { id: string; text: string }[];
  difficultyLabel?: string;
  level?: number;
  /** A group of the level test: its word bank, and the meanings to be matched. */
  words?: string[];
  targets?: { id: string; definition: string }[];
  matches?: Record<string, string>;
}

interface VocabularyFeedback {
  itemId: string;
  /** One for a word; one for each target of a group. */
  answers: {
    selectedOption: string | null;
    correctOption: string;
    correctText: string;
    isCorrect: boolean;
    responseType: VocabularyResponseType;
  }[];
}

/** The running test. */
interface VocabularyTestState {
  sessionId: string;
  testType: string;
  item: VocabularyItem;
  position: number;
  total: number;
  adaptiveStage?: 'routing' | 'focus' | 'per_item';
  stagePosition?: number;
  stageTotal?: number;
  interactionVersion?: string;
  assessmentVersion?: string;
  runningRange?: { lower: number; upper: number } | null;
  startedAt?: string;
  deadlineAt?: string;
  preparedFeedback?: { itemId: string; correctOption: string; correctText: string };
  paused?: boolean;

  /** The time used before `clockStartedAt`, which is null while the clock stands still. */
  questionActiveMs: number;
  clockStartedAt: number | null;
  /** The server's time less this device's. */
  clockOffsetMs: number;
  /** The server has been told to stop its clock, and must be told to go on. */
  clockSuspended: boolean;

  matches: Record<string, string>;
  feedback: VocabularyFeedback | null;
  feedbackEndsAt: number;
  pendingSelection: string | null;
  /** A request about this question is under way. */
  answering: boolean;
  answerFailed: boolean;
  advanceFailed: boolean;
}

/** A completed test. */
interface VocabularyRecord {
  id: string;
  test_type: string;
  algorithm_version: string | null;
  dataset_version: string | null;
  completed_at: string;
  estimated_vocabulary_size: number | null;
  estimate_lower?: number | null;
  estimate_upper?: number | null;
  highest_mastered_level: number | null;
  duration_seconds: number | null;
}

interface ActiveVocabularyTest {
  testType: string;
  sessionId: string;
  total: number;
  currentIndex: number;
}
