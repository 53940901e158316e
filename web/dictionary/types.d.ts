interface App {
  speech: ReturnType<typeof import('./speech/speech.js').createSpeech>;
  pronunciations: ReturnType<typeof import('./speech/pronunciation-lines.js').createPronunciationLines>;
  wordRelations: ReturnType<typeof import('./senses/relations-view.js').createRelationsView>;
}

/** A meaning that examinations ask for and learners do not expect. */
interface RareSense {
  sense_key: string;
  /** One type, or several joined by "+". */
  part_of_speech: string;
  pos_label: string;
  meaning: string;
  /** Ordinary meanings that this one supersedes. */
  replaces?: string[];
}

interface RareMeaningsData {
  words: Record<string, { rare: RareSense[]; ignored_sense_keys?: string[] }>;
}

/** By lower-case word. */
type LookupSenses = Record<string, [types: string, meaning: string][]>;

interface WordRelationsEntry {
  word: string;
  synonyms: {
    senseKey: string;
    partOfSpeech: string;
    meaning: string;
    items: { word: string; meaning: string; distinction: string }[];
  }[];
  roots: {
    parts: { form: string; meaning: string }[];
    meaning: string;
    relatedWords: { word: string; meaning: string }[];
    lessonRefs: { categoryId: string; itemId: string }[];
    explanation?: string;
  } | null;
  confusions?: {
    word: string;
    ownMeaning: string;
    meaning: string;
    distinction: string;
    reviewStatus: string;
  }[];
  reviewStatus: string;
}

interface WordRelationsData {
  schemaVersion: string;
  entries: WordRelationsEntry[];
}
