export interface MeaningHint {
  word: string;
  meaning_zh?: string;
  meaningZh?: string;
}

export interface Story {
  /** Markdown; see lib/story-text.js. */
  content: string;
  words: string[];
  supplement?: boolean;
  title?: string;
  /** Set when the gateway says which of its slots wrote this one. */
  provider?: string;
  model?: string;
  /** Set once it is in the article library. */
  articleId?: string;
  favorite?: boolean;
}

export interface StoryPlan {
  provider: string;
  model: string;
  /** The gateway's daily count. */
  usage: { used: number; limit: number } | null;
}

export interface StoryResult extends StoryPlan {
  word_count: number;
  article_count: number;
  articles: Story[];
  missing_words: string[];
  missing_count: number;
  missing_limit: number;
  incomplete: boolean;
  content: string;
  saved_count?: number;
}

export interface StoryProgress {
  stage: 'planning' | 'generating' | 'retrying' | 'supplement' | 'supplement-failed';
  completed: number;
  total: number;
  index?: number;
  attempt?: number;
  article?: Story;
  result?: StoryResult;
  missingCount?: number;
  missingLimit?: number;
}

export interface StoryOrder {
  words: string[];
  level: string;
  /** The meanings that are known, of these words. */
  hintsFor(words: string[]): { word: string; meaning_zh: string }[];
  call: { sessionIdentity: import('../types.js').SessionIdentity; signal?: AbortSignal };
}

/** The gateway, or the learner's own relay. */
export interface StoryWriter {
  plan: StoryPlan;
  groups: string[][];
  writePart(index: number): Promise<Story>;
  writeSupplement(words: string[]): Promise<Story>;
  /** Whether another attempt would only fail in the same way. */
  isFinal(error: unknown): boolean;
}
