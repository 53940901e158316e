import { readJson, writeJson } from '../lib/storage.js';

/** @import { NoteDraft, NoteEntry } from './entry.js' */

const PREFIX = 'lumaquill-word-note-draft:';

/**
 * Unsaved texts, kept across a reload of the page.
 * @param {Storage} storage
 */
export function createDrafts(storage) {
  return {
    /**
     * @param {string} key
     * @returns {NoteDraft | null}
     */
    read(key) {
      const draft = readJson(storage, PREFIX + key);
      return typeof draft?.text === 'string' ? draft : null;
    },

    /** @param {NoteEntry} entry */
    persist({ key, text, baseText, version, dirty, remote }) {
      if (dirty || remote) writeJson(storage, PREFIX + key, { text, baseText, version });
      else storage.removeItem(PREFIX + key);
    },

    /** @param {string} ownerId */
    clearOwner(ownerId) {
      const own = Object.keys(storage).filter((name) => name.startsWith(`${PREFIX}${ownerId}|`));
      for (const name of own) storage.removeItem(name);
    },
  };
}
