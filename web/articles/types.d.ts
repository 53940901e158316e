type ArticleLanguage = 'en' | 'zh';

interface TextPair {
  en: string;
  zh: string;
}

/** One request of an AI translation. It is stored before it is sent, so that a retry is not charged again. */
interface TranslationBatch {
  source: string;
  targetLanguage: ArticleLanguage;
  operationId: string;
  /** Empty until the answer has come. */
  content: string;
  alignment: 'sentence-v1' | '';
  lineBreaks: boolean;
  sentencePairs: TextPair[];
  paragraphPairs: TextPair[];
  provider: string;
  model: string;
}

interface SentenceTranslation extends TextPair {
  operationId: string;
  provider: string;
  model: string;
}

/** What is read and translated as one: a chapter, or an article without chapters. */
interface ArticleSection {
  id: string;
  title: string;
  content: string;
  translation: string;
  sourceLanguage: ArticleLanguage | '';
  /** "zh": the learner's original is in `translation`, and `content` was made from it. */
  translatedFromLanguage: ArticleLanguage | '';
  translationBatches: TranslationBatch[];
  sentencePairs: TextPair[];
  paragraphPairs: TextPair[];
  /** By the reader's sentence id. */
  sentenceTranslations: Record<string, SentenceTranslation>;
  translationOperationId: string;
  translationProvider: string;
  translationModel: string;
}

interface ArticleRecord extends ArticleSection {
  ownerId: string;
  sourceType: 'ai' | 'curated' | 'imported' | 'manual';
  author: string;
  chapters: ArticleSection[];
  vocabularyNotes: (string | Record<string, unknown>)[];
  excerpt: string;
  /** The target words of an AI story. */
  words: string[];
  level: string;
  provider: string;
  model: string;
  sourceName: string;
  favorite: boolean;
  favoriteAt: number | null;
  createdAt: number;
  updatedAt: number;
  revision: number;
}

interface ArticleSummaryCounts {
  title: string;
  chapterCount: number;
  sentencePairCount: number;
  paragraphCount: number;
  originalChars: number;
  translatedChars: number;
}

/** What a tool is told about an import, an update or a preview. */
interface ArticleOperationResult extends Partial<ArticleSummaryCounts> {
  status: 'saved' | 'deleted' | 'preview';
  operationId?: string;
  articleId?: string;
  replayed?: boolean;
  revision?: number;
}

interface ParsedChapter extends Pick<ArticleSection, 'id' | 'title' | 'sentenceTranslations'>, ParsedText {}

interface ParsedText {
  content: string;
  translation: string;
  sentencePairs: TextPair[];
  paragraphPairs: TextPair[];
}

interface ParsedImport extends ParsedText {
  chapters: ParsedChapter[];
}

interface ArticleLimits {
  maxTxtBytes?: number;
  maxPdfBytes?: number;
  /** -1 for none. */
  maxTextChars?: number;
}

/** A section as the reader is given it. */
interface Passage extends ArticleSection, Pick<ArticleRecord, 'sourceType' | 'sourceName'> {
  chapterId: string;
  /** For a chapter of a stored article. */
  parentArticleId?: string;
}

/** An article or a built-in book. An article without chapters is its only passage. */
interface Work {
  /** "article:" or "book:", and the id. */
  key: string;
  title: string;
  author: string;
  hasChapters: boolean;
  passages: Passage[];
  article?: ArticleRecord;
  book?: ReaderBook;
}

interface SentenceRow {
  /** "p0s2" is the third sentence of the first paragraph. */
  id: string;
  paragraphIndex: number;
  sentenceIndex: number;
  text: string;
  paragraphText: string;
  paragraphTranslation: string;
  translation: string;
  alignment: 'provided' | 'provided-paragraph' | 'structure' | 'paragraph' | 'saved' | 'missing';
}

interface BookEntry {
  id: string;
  title: string;
  titleEn: string;
  author: string;
  translationAvailable: boolean;
  chapterCount: number;
  filename: string;
}

interface ReaderBook extends Omit<BookEntry, 'chapterCount' | 'filename'> {
  frontMatter: string;
  source: string;
  license: string;
  chapters: { id: string; title: string; displayTitle?: string; bodyHeading?: string; content: string }[];
}

interface UiState {
  articleChapterId?: string | null;
  readerBookId?: string | null;
  readerChapterId?: string | null;
  articleLibraryOrigin?: 'home' | 'favorites' | 'me';
}

interface Settings {
  articleReadingRate?: number;
  articleReadingFontScale?: number;
}

type ArticleLibrary = ReturnType<typeof LumaquillArticleLibrary.create>;
type ArticleImportService = ReturnType<typeof LumaquillArticleImportService.create>;

interface Articles {
  library: ArticleLibrary;
  limits: Required<ArticleLimits>;
  /** The signed-in learner on whose behalf a tool may act. */
  toolIdentity(): import('../backend/client/index.js').SessionIdentity | null;
  /** One for each request of a tool. It stores nothing once `isActive` fails or the account has changed. */
  createService(isActive?: () => boolean): ArticleImportService;
  /** Emit this after writing to `library` directly; the service does so itself. */
  changed: import('../app/hooks.js').Signal;
  /** The learner has set or cleared a star on the article pages. */
  favoriteChanged: import('../app/hooks.js').Signal<[ownerId: string, articleId: string, favorite: boolean]>;
  /** Shows an article in the reader. */
  open(articleId: string): void;
}

interface App {
  articles: Articles;
}
