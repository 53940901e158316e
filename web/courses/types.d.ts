interface App {
  confusionLibrary: ReturnType<typeof import('./confusion/library.js').createConfusionLibrary>;
  courses: {
    /** Opens a grammar point or a word-formation lesson, or its practice, by id or by name. */
    openCoursePractice: ReturnType<typeof import('./open-course.js').createCourseOpener>;
    /** Every course of a kind, "grammar" or "knowledge", with its questions. */
    listCourses(kind: string): Promise<import('./open-course.js').Course[]>;
    openLesson(categoryId: string, itemId: string): void;
    /** How far the page has come with the word-formation course; `app.wordRelations.changed` tells of it. */
    knowledgeView(): import('./course-files.js').LoadView<FormationCourse>;
    /** Resolves with null when the course cannot be read. */
    loadKnowledgeClassData(force?: boolean): Promise<FormationCourse | null>;
  };
}

/** What every course is given. */
interface CourseServices extends Pick<App, 'root' | 'getState' | 'getOwnerId' | 'render' | 'navigateTo'> {
  /** Shows newer data once a press or an edit under way is over, where `render` would swallow or discard it. */
  refresh(): void;
  notify(message: string): void;
  returnTo(route: string): void;
  /** For a painter that has nothing to show: goes to `route` once the paint is over. */
  fallBackTo(route: string): null;
}

type GrammarStage = 'junior' | 'senior';

interface GrammarQuestion {
  id: string;
  type: string;
  difficulty: number;
  question: string;
  /** None for a fill-in. */
  options: string[];
  answer: string;
  acceptedAnswers: string[];
  explanation: string;
  tags: string[];
}

interface GrammarPoint {
  id: string;
  stage: GrammarStage;
  category: string;
  title: string;
  aliases: string[];
  curriculumTier: string;
  stageBoundaryNote: string;
  order: number;
  coreRules: { id: string; title: string; content: string }[];
  examples: { id: string; ruleIds: string[]; sentence: string; translation: string }[];
  /** Those that exist; `questionCount` is what the file claims. */
  questions: GrammarQuestion[];
  questionCount: number;
}

interface ConfusionGroup {
  id: string;
  mode: 'pair' | 'multi';
  words: { word: string; pos: string; meaning: string; tip: string }[];
  summary: string;
  questions: Omit<ConfusionQuestion, 'group'>[];
}

interface ConfusionQuestion {
  id: string;
  stem: string;
  options: string[];
  answer: string;
  explanation: string;
  group: ConfusionGroup;
}

interface FormationCourse {
  schemaVersion: string;
  title: string;
  description: string;
  categories: FormationCategory[];
}

interface FormationGroup {
  id: string;
  title: string;
  items: FormationLesson[];
  uniqueWordCount: number;
  quiz: DrillQuestion[];
}

interface FormationCategory extends FormationGroup {
  description: string;
  groups: FormationGroup[];
  quizType: 'mixed_choice';
}

interface FormationLesson {
  id: string;
  title: string;
  aliases: string[];
  /** "suffix", "prefix" or "root". */
  type: string;
  rule: string;
  pattern: string;
  note: string;
  groupId: string;
  groupTitle: string;
  /** The spellings that the lesson is about. */
  affixes: string[];
  examples: FormationExample[];
  quizType: 'spelling_input';
  quiz: DrillQuestion[];
}

interface FormationExample {
  from: string;
  to: string;
  fromMeaning: string;
  meaning: string;
  explanation: string;
}

interface DrillQuestion {
  id: string;
  type: 'spelling_input' | 'mixed_choice';
  question: string;
  options: string[];
  answer: string;
  from: string;
  meaning: string;
  explanation: string;
  source: string;
  distractorsVerified?: boolean;
  distractorsFabricated?: boolean;
}
