type AudioKind = 'listening' | 'dictation';
type AudioScope = 'today-new' | 'today-review' | 'custom' | 'book';

interface AudioSettings {
  mode: 'basic' | 'advanced' | 'rapid';
  /** 0 repeats without end. */
  repeats: number;
  rate: number;
  accent: 'en-US' | 'en-GB';
  dictationMode: 'pronunciation' | 'meaning';
  /** In seconds. */
  interval: number;
  autoNext: boolean;
}

/** Enough of an item to find it again, on any device. */
interface AudioItemReference {
  key: string;
  contentType: ContentType;
  id: string;
  userWordbookId?: string;
  revisionId?: string;
  revisionItemId?: string;
  userEntryId?: string;
  /** Only for an item that the server does not know. */
  word?: string;
  meaning?: string;
}

/** Where the items of the scope `custom` came from. */
interface AudioSelection {
  sourceName?: string;
  day?: string;
  source?: 'new' | 'review';
}

/** The book that was loaded when a session was built. */
interface AudioBook {
  code: string;
  title: string;
  contentType: string;
  userWordbookId: string | null;
  revisionId: string | null;
  day: string;
}

/** The part of a checkpoint that stays the same for a whole session. */
interface AudioFrame {
  schemaVersion: 1;
  scope: AudioScope;
  sourceName: string;
  book: AudioBook;
  entries: AudioItemReference[];
  selection: AudioSelection | null;
}

interface AudioCheckpoint extends AudioFrame {
  settings: AudioSettings;
  progress: Record<string, any>;
}

interface UiState {
  listeningSettings?: Partial<AudioSettings> & { scope?: AudioScope };
  audioDictationSettings?: Partial<AudioSettings> & { scope?: AudioScope };
}

interface App {
  listening: ReturnType<typeof LumaquillAudioTrainingController.create> & {
    scopes: typeof import('./scopes.js').SCOPES;
    audioTrainingItemsForScope(scope: string): readonly StudyItem[];
  };
}
