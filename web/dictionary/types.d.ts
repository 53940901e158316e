interface App {
  speech: ReturnType<typeof import('./speech/speech.js').createSpeech>;
  pronunciations: ReturnType<typeof import('./speech/pronunciation-lines.js').createPronunciationLines>;
  wordRelations: ReturnType<typeof import('./senses/relations-view.js').createRelationsView>;
  lookup: import('./lookup/area.js').Dictionary & import('./lookup/area.js').LookupControls;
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

/** One row of a dictionary search, from the current book, the offline pack or the server. */
interface SearchHit {
  /** Begins with "user:" for the learner's own entry. */
  result_key: string;
  content_type: ContentType;
  word_id?: string | null;
  phrase_id?: string | null;
  user_entry_id?: string | null;
  target_key?: string;
  display_text: string;
  meaning_zh: string;
  ipa_us?: string;
  ipa_uk?: string;
  source_label?: string;
  /** Lower is better. */
  match_score?: number;
  search_pack?: boolean;
  local_item?: StudyItem;
}

interface StudyItem {
  /** The word or phrase key of the official entry that this item stands for. */
  officialKey?: string | null;
  /** Made from a hit alone, because no book and no server gave the item. */
  packPreview?: boolean;
  packVersion?: string | null;
}
