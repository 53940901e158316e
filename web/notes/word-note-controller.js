// The note editor, in the word detail and on the notes page. Both show the same entries.
import { delegate } from '../lib/delegate.js';
import { closest, find, findAll } from '../lib/dom.js';
import { errorMessage } from '../lib/errors.js';
import { markupText, paint } from '../lib/html.js';
import { favoriteLibraryItem, libraryKeyOf } from '../lib/library-target.js';
import { createDrafts } from './drafts.js';
import { controlsMarkup, editorMarkup, loginMarkup } from './editor-view.js';
import { canWrite, isBusy, mergeNote, newEntry, setText } from './entry.js';

/** @import { Note, Row } from '../backend/library/types.js' */
/** @import { EditorPlace } from './editor-view.js' */
/** @import { NoteEntry } from './entry.js' */

const FRESH_FOR_MS = 30_000;

/**
 * @param {Pick<App, 'getOwnerId' | 'privateLibrary'> & { root: ParentNode, storage: Storage }} options
 */
export function create({ getOwnerId, privateLibrary, root, storage }) {
  const drafts = createDrafts(storage);
  /** @type {Map<string, NoteEntry>} */
  const entries = new Map();
  /** @type {WeakMap<Element, string>} An unchanged button is left in place, as it may be under a press. */
  const painted = new WeakMap();

  /** @param {Row} item */
  const keyOf = (item) => `${getOwnerId()}|${libraryKeyOf(item)}`;

  /** @param {Row} item */
  function entry(item) {
    const key = keyOf(item);
    const found = entries.get(key) ?? newEntry(key, favoriteLibraryItem(item), drafts.read(key));
    entries.set(key, found);
    return found;
  }

  /**
   * Starts a read or a save, and returns the test that it is still the entry's latest.
   * @param {NoteEntry} note
   * @param {'loading' | 'saving'} status
   */
  function begin(note, status) {
    const request = ++note.request;
    Object.assign(note, { status, error: '' });
    refresh();
    return () => note.request === request && entries.get(note.key) === note;
  }

  /** @param {NoteEntry} note */
  function changed(note) {
    drafts.persist(note);
    refresh();
  }

  /**
   * Never rejects: a failure is in the entry.
   * @param {Row} item
   * @param {boolean} [force]
   */
  async function load(item, force = false) {
    const note = entry(item);
    const isFresh = note.loaded && Date.now() - note.loadedAt < FRESH_FOR_MS;
    if (!getOwnerId() || isBusy(note) || (isFresh && !force)) return note;

    const isCurrent = begin(note, 'loading');
    try {
      const stored = await privateLibrary.getWordNote(note.target, { cacheFirst: !force });
      if (!isCurrent()) return note;
      mergeNote(note, stored);
      note.loadedAt = Date.now();
    } catch (error) {
      if (!isCurrent()) return note;
      Object.assign(note, { status: 'error', error: `读取失败：${errorMessage(error, '请重试')}` });
    }
    changed(note);
    return note;
  }

  /**
   * Never rejects: after a failure the entry is still dirty and holds the error.
   * @param {Row} item
   * @param {boolean} [useRemoteVersion] overwrites the version that the draft conflicts with
   */
  async function save(item, useRemoteVersion = false) {
    const note = entry(item);
    if (!canWrite(note) || (note.remote && !useRemoteVersion)) return note;

    const { text, edits } = note;
    const { version } = note.remote ?? note;
    const isCurrent = begin(note, 'saving');
    try {
      const saved = await privateLibrary.saveWordNote(note.target, text, { version, background: true });
      if (!isCurrent()) return note;
      Object.assign(note, { baseText: text, version: saved.version, dirty: note.edits !== edits });
      mergeNote(note, saved);
    } catch (error) {
      if (!isCurrent()) return note;
      Object.assign(note, { status: 'ready', error: `保存失败：${errorMessage(error, '请重试')}` });
    }
    changed(note);
    return note;
  }

  /**
   * Gives up the draft for the text that it conflicts with.
   * @param {Row} item
   * @param {EditorPlace} [place] the notes page does so without writing to the service
   */
  async function useRemote(item, place = 'study') {
    const note = entry(item);
    const { remote } = note;
    if (!remote || note.status === 'saving') return note;
    setText(note, remote.text);
    if (place === 'study') return save(item, true);

    Object.assign(note, { baseText: remote.text, version: remote.version, dirty: false });
    const isCurrent = begin(note, 'loading');
    try {
      const kept = await privateLibrary.discardUnsentWordNote(note.target);
      if (isCurrent()) mergeNote(note, kept);
    } catch (error) {
      Object.assign(note, { status: 'error', error: `读取失败：${errorMessage(error, '请重试')}` });
    }
    if (isCurrent()) changed(note);
    return note;
  }

  /**
   * @param {Row} item
   * @param {string} text
   */
  function edit(item, text) {
    const note = entry(item);
    note.edits += 1;
    setText(note, text);
    changed(note);
  }

  /**
   * @param {Note} stored
   * @param {Row} target
   */
  function receiveChange(stored, target) {
    const note = entries.get(keyOf(target));
    if (!note || isBusy(note)) return;
    mergeNote(note, stored);
    changed(note);
  }

  /** Updates the editors on the screen in place, so that typing is never interrupted. */
  function refresh() {
    for (const editor of findAll(root, '[data-word-note]')) {
      const note = entries.get(String(editor.dataset.wordNote));
      if (!note) continue;
      /** @type {HTMLTextAreaElement} */
      const field = find(editor, 'textarea');
      if (field.value !== note.text) field.value = note.text;

      const controls = controlsMarkup(note, placeOf(editor));
      if (painted.get(editor) === markupText(controls)) continue;
      painted.set(editor, markupText(controls));
      const hadFocus = editor.contains(document.activeElement);
      paint(find(editor, '.word-note-controls'), controls);
      if (hadFocus && !editor.contains(document.activeElement)) field.focus();
    }
  }

  /**
   * A handler for a control inside an editor.
   * @param {(target: Row, place: EditorPlace, control: HTMLTextAreaElement) => unknown} act
   * @returns {(control: HTMLTextAreaElement) => unknown}
   */
  function inEditor(act) {
    return (control) => {
      const editor = closest(control, '[data-word-note]');
      const note = entries.get(String(editor?.dataset.wordNote));
      return editor && note && act(note.target, placeOf(editor), control);
    };
  }

  const updateDraft = inEditor((target, _, field) => edit(target, field.value));

  return {
    entry,
    load,
    save,
    edit,
    useRemote,
    refresh,
    updateDraft,
    receiveChange,
    persistDraft: drafts.persist,
    clearOwner: drafts.clearOwner,
    reset: () => entries.clear(),
    /** @type {(item: Row, place?: EditorPlace) => import('../lib/html.js').Markup} */
    markup: (item, place = 'study') => (getOwnerId() ? editorMarkup(entry(item), place) : loginMarkup()),
    handleInput: delegate({ '[data-word-note-input]': updateDraft }),
    handleClick: delegate({
      '[data-action="word-note-save"]': inEditor((target) => save(target)),
      '[data-action="word-note-keep-mine"]': inEditor((target) => save(target, true)),
      '[data-action="word-note-use-remote"]': inEditor(useRemote),
      '[data-action="word-note-retry"]': inEditor((target) => load(target, true)),
    }),
  };
}

/**
 * @param {HTMLElement} editor
 * @returns {EditorPlace}
 */
function placeOf(editor) {
  return editor.dataset.wordNotePlace === 'page' ? 'page' : 'study';
}
