/** A row of `getUserWordbooks`. */
interface UserWordbook {
  id: string;
  catalogKind: 'personal' | 'assigned';
  title?: string;
  description?: string;
  owner_id?: string;
  audience?: 'personal' | 'teacher';
  source_type?: string;
  archived_at?: string | null;
  current_revision_id?: string | null;
  revision?: UserWordbookRevision | null;
  current_revision?: UserWordbookRevision | null;
  assignment?: Record<string, any> | null;
}

interface UserWordbookRevision {
  id: string;
  version_no: number;
  item_count: number;
  status: string;
  title_snapshot: string;
}

/** The detail of the `lumaquill:user-wordbook-study-request` event. */
interface UserWordbookStudyRequest {
  ownerId: string;
  wordbookId: string;
  revisionId: string;
  title?: string;
  sourceOwnerId?: string | null;
  audience?: 'personal' | 'teacher' | null;
  assignment?: Record<string, any> | null;
  items: readonly StudyItem[];
}

interface StudyItem {
  userMeaningZh?: string;
  officialKey?: string | null;
  officialText?: string | null;
  /** What it is studied as; what its revision was saved with; what its entry has now. */
  matchStatus?: string;
  frozenMatchStatus?: string;
  currentMatchStatus?: string;
  reassociatedFromUnmatched?: boolean;
  currentMatchedWordId?: string | null;
  currentMatchedPhraseId?: string | null;
  currentAssociationVersion?: string | null;
  currentMatchedAt?: string | null;

  correctionId?: string | null;
  correctionCount?: number;
  correctedAt?: string | null;
  originalWord?: string;
  originalMeaningZh?: string;

  /** Neither an official item nor a complete entry stands behind it. */
  detailUnavailable?: boolean;
  /** Set whenever its revision has complete entries, even while the fields below are not loaded. */
  completeSchema?: string;
  completeEntry?: import('./model/types.js').CompleteEntry;
  senses?: Record<string, any>[];
  examples?: Record<string, any>[];
  phrases?: Record<string, any>[];
  formsInMaterial?: string[];
  annotationOrigin?: 'ai';
  reviewStatus?: 'pending';
}

interface Settings {
  /** A copy of the private library's `rich_wordbook_prompt`. */
  completeWordbookPrompt?: string;
}

type WordbookModel = typeof LumaquillUserWordbooks;
type WordbookCatalog = ReturnType<typeof LumaquillUserWordbookCatalogController.create>;
type WordbookComposer = ReturnType<typeof LumaquillWordbookImportController.create>;

interface App {
  loadMaterialMatcher(): Promise<ReturnType<typeof LumaquillMaterialImport.createMatcher>>;
  userWordbooks: WordbookCatalog &
    WordbookComposer &
    ReturnType<typeof LumaquillUserWordbookLifecycleController.create> &
    ReturnType<typeof import('./study/activation.js').createActivation>;
}
