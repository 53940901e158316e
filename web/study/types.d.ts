/** One word, phrase or own entry, as every screen sees it. */
interface StudyItem {
  id: string;
  contentId: string;
  contentType: ContentType;
  entityType: ContentType;
  wordId?: string | null;
  phraseId?: string;
  phraseKey?: string;
  entryId?: string | null;

  bookId?: string | null;
  phraseBookId?: string | null;
  bookCode?: string;
  bookName?: string;
  bookExam?: string;
  bookLevel?: string;
  sourcePage?: number | null;
  sourceOrder?: number;
  position?: number;
  sequenceKey?: string | null;

  word: string;
  rawWord?: string;
  display?: string;
  phrase?: string;
  normalizedLemma: string;
  /** One line for each part of speech. */
  meaning: string;
  /** The book's own text is shown unchanged. */
  sourceMeaningOnly?: boolean;
  example?: string;
  exampleEn?: string;
  exampleZh?: string;
  exampleSource?: string;
  collocations?: string[];
  ipaUs?: string;
  ipaUk?: string;

  // For an item of a learner's or teacher's own word book.
  userEntryId?: string | null;
  userWordbookId?: string | null;
  revisionId?: string | null;
  revisionItemId?: string | null;
  userWordbookOwnerId?: string | null;
  userWordbookAudience?: string | null;
  userWordbookTitle?: string | null;
}

/** The learner's own marks on an item. */
interface ContentMark {
  isFavorite: boolean;
  isMasteredOverride: boolean;
  /** The record before the mastered mark, restored when the mark is cleared. */
  previousProgress?: ProgressRecord | null;
  /** An own entry has no progress row on the server, so its record travels here. */
  progressSnapshot?: ProgressRecord | null;
  displayText: string;
  meaningZh: string;
  updatedAt: number;
  masterUpdatedAt?: number;
  favoriteStorage?: 'r2' | 'legacy';
  favoriteUpdatedAt?: number;
}

interface StatusEvent {
  client_event_id: string;
  word_id: string | null;
  word_key: string;
  book_code: string;
  from_status: string;
  to_status: string;
  event_type: string;
  occurred_at: string;
  metadata: Record<string, unknown>;
}

interface DailyRecord {
  /** The identities that hold the day's slots for new items, and the book they were chosen in. */
  newQueueWordIds?: string[];
  newQueueWordScope?: string;
  newQueuePhraseIds?: string[];
  newQueuePhraseScope?: string;
}

interface App {
  progress: ReturnType<typeof import('./records/progress-store.js').createProgressStore>;
  marks: ReturnType<typeof import('./records/marks.js').createMarks>;
  plan: ReturnType<typeof import('./plan/plan.js').createPlan>;
  studyTime: ReturnType<typeof import('./records/study-time.js').createStudyTime>;
  updateHomeSnapshot(background?: boolean): void;

  book: ReturnType<typeof import('./library/current-book.js').createCurrentBook>;
  catalog: ReturnType<typeof import('./library/catalog.js').createCatalog>;
  library: ReturnType<typeof import('./library/library.js').createLibrary>;
  bookPage: ReturnType<typeof import('./library/book-page.js').createBookPage>;
  studyItems: ReturnType<typeof import('./library/study-items.js').createStudyItems>;
  wordDetails: ReturnType<typeof import('./library/word-details.js').createWordDetails>;
}
