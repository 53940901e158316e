interface UiState {
  /** What the statistics page last showed, for the next start's first frame. */
  statsFirstFrame?: { key: string; model: import('./statistics/data.js').StatsModel } | null;
}

interface ReportModel {
  reportType: 'daily' | 'weekly';
  title: string;
  studentId: string;
  studentName: string;
  period: { start: string; end: string; label: string };
  tiles: import('./reports/model.js').Figure[];
  sections: import('./reports/model.js').ReportSection[];
  note: { teacherComment: string; nextPeriodPlan: string; updatedAt: string };
}

interface StudyItem {
  /** The direction in which targeted training asks it. */
  diagnosticDirection?: Direction;
  lexicalType?: string;
  /** The official books that hold it. */
  sourceBookCodes?: string[];
}

/** What other areas put on a student's task page. */
interface PeopleSlots {
  /** The buttons in the page's header. */
  classroom: { student(): import('../lib/html.js').Content } | null;
  /** `read` runs with the page's other reads, and `student` gets its rows. */
  dictation: {
    read(): Promise<import('../backend/client/index.js').Row[]>;
    student(rows: import('../backend/client/index.js').Row[]): import('../lib/html.js').Content;
  } | null;
}

/** What the teaching pages work with. */
type TeachingShell = Pick<
  App,
  'root' | 'cloud' | 'getState' | 'getProfile' | 'processedStudyDay' | 'render' | 'navigateTo' | 'toast'
> & {
  /** Changes with the account, its role and its session. */
  getActor(): string;
  /** Repaints if one of these routes is on show. */
  repaint(...routes: string[]): void;
};

interface App {
  learningStats: ReturnType<typeof LumaquillLearningStatsData.create>;
  diagnosis: ReturnType<typeof LumaquillLearningDiagnosisController.create>;
  people: ReturnType<typeof LumaquillPeopleController.create>;
  studentData: ReturnType<typeof LumaquillStudentLearningData.create>;
  studentDetail: ReturnType<typeof LumaquillStudentDetailController.create>;
  reports: ReturnType<typeof LumaquillLearningReportController.create>;
  teacherContent: ReturnType<typeof import('./content/area.js').installTeacherContent>;
}
