import type { Cloud, Row } from '../client/index.js';
import type { WordbookRequest } from '../client/calls/wordbooks.js';
import type { LibraryStore } from './store.js';

export type { Row };

/** Which word, phrase or imported entry a favourite, note or report is about. */
export interface Target {
  content_type: 'word' | 'phrase' | 'unmatched';
  target_key: string;
  word_id: string | null;
  phrase_id: string | null;
  user_entry_id: string | null;
}

export interface Favorite extends Target {
  /** False marks a tombstone: a known non-favourite, which an older copy must not bring back. */
  is_favorite: boolean;
  books: string[];
  display_text: string;
  meaning_zh: string;
  ipa_us: string;
  ipa_uk: string;
  source_label: string;
  search_pack_version: string;
  user_wordbook_id: string | null;
  revision_id: string | null;
  revision_item_id: string | null;
  added_at?: string | null;
  created_at?: string;
  updated_at?: string;
  /** The book of an addition that the service has not confirmed yet. */
  added_to?: string;
  /** The service's last change per book. An order is "time|operation id". */
  membership_ops?: Record<string, { present: boolean; order: string }>;
  clear_order?: string;
  storage?: string;
}

export interface Book {
  id: string;
  owner_id: string;
  name: string;
  is_system: boolean;
  is_default: boolean;
  deleted: boolean;
  created_at: string;
  updated_at?: string;
  storage?: string;
}

export interface NoteCopy {
  text: string;
  /** The operation id of the save that produced this text. */
  version: string | null;
  updated_at: string | null;
}

export interface Note extends NoteCopy, Partial<Target> {
  display_text?: string;
  meaning_zh?: string;
  /** The service's version that this text was written on, until the service has taken the text. */
  base_version?: string | null;
  conflict: boolean;
  remote?: NoteCopy | null;
  unsynced?: boolean;
  syncError?: string;
  syncErrorCode?: string;
  offline: boolean;
  known: boolean;
  queued: boolean;
}

export interface Practice {
  state: Row | null;
  revision: number;
  baseRevision: number;
  dirty: boolean;
  attempt: { state: Row | null; revision: number; operationId: string } | null;
  offline?: boolean;
}

export interface FavoriteChange {
  ownerId: string;
  defaultBookId: string;
  /** Both null when it is the default book that changed. */
  previous: Favorite | null;
  item: Favorite | null;
  /** Why the service refused the change that has now been undone. */
  error?: unknown;
}

export interface StoredRecord {
  key: string;
  id: string;
  owner: string;
  /** Its shape follows from the id; see record-ids.js. */
  data: any;
  /** The outbox entry whose answer will replace this value. */
  pendingOperationId: string | null;
  savedAt: number;
}

interface QueuedWrite {
  key: string;
  /** The operation id. */
  id: string;
  owner: string;
  createdAt: number;
  sequence: number;
}

export interface RequestEntry extends QueuedWrite {
  kind?: undefined;
  recordId: string | null;
  path: string;
  method: string;
  body: Row;
  optimistic?: { previous: Row | null; defaultId: string; addedAt: string };
  /** What the record goes back to if a plain queued write is refused. */
  previous?: Row | null;
  confirmedOnly?: boolean;
  /** A note's save has left this device, so the service may have applied it. */
  sent?: boolean;
  noteConflict?: boolean;
}

export type ImportMethod =
  | 'createPersonalWordbook'
  | 'createTeacherWordbook'
  | 'publishTeacherWordbookRevision'
  | 'publishPersonalWordbookRevision';

export interface ImportEntry extends QueuedWrite {
  kind: 'rich_import';
  method: ImportMethod;
  request: WordbookRequest;
  document: Row;
  fingerprint: string;
  /** The backend's answer, once the word book exists and only the upload is left. */
  result?: Row;
  revisionId?: string;
}

export type OutboxEntry = RequestEntry | ImportEntry;

/** What one transaction does. A record whose data is null is removed. */
export interface Changes {
  records?: { id: string; data: unknown; pendingOperationId?: string | null }[];
  entries?: OutboxEntry[];
  delivered?: OutboxEntry[];
}

export interface Listeners {
  onWordNoteChange?: (note: Note, target: Target) => void;
  onFavoriteChange?: (change: FavoriteChange) => void;
  /** The service refused a queued write that nobody waits for and that no other listener hears of. */
  onWriteRefused?: (error: unknown) => void;
}

export interface LibraryOptions extends Listeners {
  cloud: Cloud;
  /** Empty when there is no service. */
  endpoint?: string;
  storage?: LibraryStore;
  fetch?: (url: string, init?: RequestInit) => Promise<Response>;
  now?: () => number;
  /** In milliseconds: how long a request may take, and one for a rich document. */
  timeLimits?: { request: number; document: number };
}

export type Surroundings = Required<Omit<LibraryOptions, keyof Listeners>> & Listeners;
