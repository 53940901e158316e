// What is known of one note while it is edited, and how the library's copy is merged into that.

/** @import { Note, NoteCopy } from '../backend/library/types.js' */
/** @import { LibraryItem } from '../lib/library-target.js' */

/**
 * @typedef {object} NoteDraft
 * @property {string} text
 * @property {string} baseText the last text known from the service
 * @property {string | null} version of `baseText`
 *
 * @typedef {object} NoteState
 * @property {string} key the owner and the target
 * @property {LibraryItem} target
 * @property {boolean} dirty
 * @property {boolean} loaded
 * @property {'idle' | 'loading' | 'saving' | 'ready' | 'error'} status
 * @property {string} error
 * @property {NoteCopy | null} remote a newer version, which conflicts with the draft
 * @property {boolean} unsent the library holds a text of this device that the service did not take
 * @property {boolean} queued
 * @property {boolean} offline
 * @property {number} request counts reads and saves
 * @property {number} edits
 * @property {number} loadedAt
 *
 * @typedef {NoteDraft & NoteState} NoteEntry
 */

export const LONGEST_NOTE = 1000;

/** @type {NoteCopy} */
const NO_NOTE = { text: '', version: null, updated_at: null };

/** @param {string} text */
export const lengthOf = (text) => [...text].length;

/**
 * @param {string} key
 * @param {LibraryItem} target
 * @param {NoteDraft | null} draft
 * @returns {NoteEntry}
 */
export function newEntry(key, target, draft) {
  return {
    key,
    target,
    text: draft?.text ?? '',
    baseText: draft?.baseText ?? '',
    version: draft?.version ?? null,
    dirty: Boolean(draft),
    loaded: false,
    status: 'idle',
    error: '',
    remote: null,
    unsent: false,
    queued: false,
    offline: false,
    request: 0,
    edits: 0,
    loadedAt: 0,
  };
}

/** @param {NoteEntry} entry */
export function isBusy({ status }) {
  return status === 'loading' || status === 'saving';
}

/** @param {NoteEntry} entry */
export function canWrite({ loaded, status, text }) {
  return loaded && status !== 'saving' && lengthOf(text) <= LONGEST_NOTE;
}

/**
 * @param {NoteEntry} entry
 * @param {string} text
 */
export function setText(entry, text) {
  entry.text = text;
  entry.dirty = entry.unsent || text !== entry.baseText;
}

/**
 * Takes the library's copy without ever dropping what the learner typed.
 * @param {NoteEntry} entry
 * @param {Note} note
 */
export function mergeNote(entry, note) {
  const text = entry.dirty ? entry.text : note.text;
  entry.unsent = Boolean(note.conflict || note.unsynced);
  entry.remote = conflictOf(entry, note);
  entry.error = note.unsynced ? note.syncError || '笔记尚未同步，请重试保存' : '';
  entry.queued = note.queued;
  entry.offline = note.offline;
  entry.loaded = true;
  entry.status = 'ready';

  // In a conflict the draft keeps the version it was written on, so the conflict is found again after a reload.
  if (entry.unsent || !entry.remote) Object.assign(entry, { baseText: note.text, version: note.version });
  setText(entry, text);
}

/**
 * @param {NoteEntry} entry
 * @param {Note} note
 * @returns {NoteCopy | null}
 */
function conflictOf(entry, note) {
  const { text, version, updated_at, remote } = note;
  if (note.conflict) return remote ?? NO_NOTE;
  if (note.unsynced) return remote && remote.version !== note.base_version ? remote : null;
  const changedElsewhere = version !== entry.version && text !== entry.baseText;
  return entry.dirty && changedElsewhere && text !== entry.text ? { text, version, updated_at } : null;
}
