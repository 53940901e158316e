/** The export page's form. */
interface DictationDraft {
  bookCode: string;
  title: string;
  range: string;
  /** Positions in a teacher source, from 1. */
  rangeStart: number;
  rangeEnd: number | null;
  outputMode: string;
  direction: string;
  answerPolicy: string;
  /** The value of a local date-time field. */
  openAt: string;
}

interface DictationExportRecord {
  ownerId: string;
  paperId: string;
  title: string;
  createdAt: number;
  revoked: boolean;
}

/** Items in a fixed order, from which a paper takes a run of positions. */
interface TeacherDictationSource {
  title?: string;
  items: readonly StudyItem[];
  code?: string;
  wordbookId?: string;
  revisionId?: string;
  versionNo?: number;
  /** Offers the print types, word list and teaching guide among them. */
  coaching?: boolean;
  printType?: string;
  studentName?: string;
  /** The export policy's name for the official book that the items come from. */
  officialBookKey?: string;
}

/** The items of the range `custom`. */
interface CustomDictationSelection {
  items: readonly StudyItem[];
  label?: string;
  day?: string;
  source?: 'new' | 'review' | 'favorite';
  /** Only for favourites, which stand in for the book. */
  bookCode?: string;
  /** Some of the day's items could not be read. */
  incomplete?: boolean;
}

interface DictationExportResult {
  exported: true;
  itemCount: number;
  output: 'download';
  filename: string;
  verified?: true;
  format?: 'csv';
  paperId?: string;
  direction?: string;
  answerPolicy?: string;
  scheduledOpenAt?: string | null;
}

interface CoachingGuideExamples {
  schemaVersion: 1;
  entries: Record<
    string,
    /** With `append` it follows the word's own examples; without, it replaces them. */
    { english: string; chinese: string; source_label: string; meaning_focus?: string; append?: boolean }
  >;
}

interface App {
  dictation: ReturnType<typeof LumaquillDictationExportController.create> &
    Pick<ReturnType<typeof LumaquillDictationAnswerController.create>, 'openAssignedDictationPaper'>;
}
