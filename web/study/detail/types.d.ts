interface StudyItem {
  /** A meaning from the dictionary lookup, shown beside the book's. */
  dictionaryMeaning?: string;

  // For an entry of an own word book that was completed by AI.
  completeEntry?: Record<string, any> | null;
  senses?: Record<string, any>[];
  examples?: Record<string, any>[];
  phrases?: Record<string, any>[];
  formsInMaterial?: string[];
  correctionCount?: number;
}

type LoadStatus = 'idle' | 'loading' | 'ready' | 'error';

/** A book's own examples and distinctions for one item. */
interface BookMaterialsView {
  eligible: boolean;
  /** The book teaches rare senses only. */
  rare?: boolean;
  status: string;
  entry?: { examples: Record<string, any>[]; distinctions: Record<string, any>[] } | null;
}

/** Everything that is known of an item beyond the item itself. */
interface ItemFacts {
  detail: import('../library/word-details.js').WordDetail | null;
  detailStatus: LoadStatus | 'login';
  /** Null for an item that the word relations cannot know. */
  relations: { status: LoadStatus; entry: WordRelationsEntry | null } | null;
  topics: { status: LoadStatus; list: { categoryId: string; itemId: string; title: string }[] };
  materials: BookMaterialsView | null;
  /** The exam whose level suits the item, such as "cet4". */
  exam: string;
}

/** What other areas add to the detail page. Each sets its own while it installs. */
interface ItemStudyJoins {
  /** How to draw the senses just now, when not as plain text. */
  senseMarkup?(): import('../../ui/meanings.js').SenseMarkup | undefined;
  notes?: {
    markup(item: StudyItem): import('../../lib/html.js').Content;
    load(item: StudyItem): unknown;
    /** Appends a block of text to the item's note, and resolves with what to tell the learner. */
    append(item: StudyItem, block: string, openNote: () => void): Promise<string>;
    textOf(item: StudyItem): string;
  };
  sourceMaterials?: {
    viewFor(item: StudyItem): BookMaterialsView;
    loadFor(item: StudyItem, force?: boolean): Promise<unknown>;
    examScopeFor(item: StudyItem): string | null;
  };
  course?: {
    knowledgeView(): { status: LoadStatus; data: Parameters<typeof LumaquillWordRelations.topicsFor>[0] };
    openLesson(categoryId: string, itemId: string): unknown;
  };
}

interface App {
  itemStudyJoins: ItemStudyJoins;
}
