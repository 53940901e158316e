export type Row = Record<string, any>;
export type LexicalType = 'word' | 'phrase';
export type MatchStatus = 'exact' | 'inflection' | 'variant' | 'phrase' | 'manual' | 'unmatched';

interface Annotated {
  review_note: string;
  review_status?: 'pending';
  annotation_origin?: 'ai';
  translation_origin?: 'ai';
  origin?: 'material' | 'ai';
  source?: Record<string, string> | null;
}

export interface CompleteExample extends Annotated {
  sentence_en: string;
  sentence_zh: string;
}

export interface CompletePhrase extends CompleteExample {
  text: string;
  meaning_zh: string;
}

export interface CompleteSense extends Annotated {
  part_of_speech: string;
  meaning_zh: string;
  ipa_uk: string;
  ipa_us: string;
  examples: CompleteExample[];
}

export interface CompleteEntry extends Annotated {
  lemma: string;
  display: string;
  lexical_type: LexicalType;
  ipa_uk: string;
  ipa_us: string;
  forms_in_material: string[];
  senses: CompleteSense[];
  phrases: CompletePhrase[];
}

export interface CompleteVocabularyDocument {
  schema: string;
  title: string;
  entries: CompleteEntry[];
}

/** An official word or phrase that a text may stand for. */
export interface MatchCandidate {
  targetType: LexicalType;
  targetId: string;
  matchStatus: MatchStatus;
  displayText: string;
  meaningZh: string;
  confidence: number | null;
}

/** One row of a pasted list, a document or a selection from material. */
export interface ParsedVocabularyItem {
  sourceOrder: number;
  /** 0 unless it was read from a line of text. */
  lineNumber: number;
  inputText: string;
  normalizedText: string;
  lexicalType: LexicalType;
  meaningZh: string;
  completeEntry?: CompleteEntry;
  sourceMetadata?: Row;
}

export interface MatchedVocabularyItem extends ParsedVocabularyItem {
  userEntryId: string | null;
  matchStatus: MatchStatus;
  matchConfidence: number | null;
  matchedWordId: string | null;
  matchedPhraseId: string | null;
  matchedDisplay: string;
  officialMeaningZh: string;
  candidates: MatchCandidate[];
}

export interface Problem {
  lineNumber: number;
  entryNumber: number;
  path: string;
  message: string;
  /** The line as it was typed. */
  source: string;
}

export interface ParseResult {
  items: ParsedVocabularyItem[];
  errors: Problem[];
  warnings: Problem[];
  duplicateCount: number;
  title: string;
  sourceLineCount?: number;
  sourceEntryCount?: number;
  /** Null unless a document was read without errors. */
  document: CompleteVocabularyDocument | null;
}

/** The revision that items come from, as each of them remembers it. */
export interface ItemSource {
  wordbookId: string;
  revisionId: string;
  ownerId?: string | null;
  audience?: string | null;
  title?: string | null;
}
