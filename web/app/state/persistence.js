import { Signal } from '../hooks.js';
import { STATE_SCHEMA_VERSION } from './defaults.js';
import { STATE_KEY } from './restore.js';
import { cacheForm } from './stored-forms.js';

/**
 * Writes the state to local storage, and has the learning store follow.
 * @param {App} app
 * @param {Pick<Storage, 'setItem'>} storage
 */
export function createPersistence(app, storage) {
  /** Local storage is full: drop caches that can be fetched again. The write is then tried once more. */
  const storageFull = new Signal();

  /**
   * The state as it should be found after a restart, without what a borrowed screen has put into it.
   * @returns {AppState}
   */
  function fullForm() {
    const draft = { ...app.state };
    app.on.storing.emit(draft);
    return draft;
  }

  function writeLocalCopy() {
    const text = JSON.stringify(app.learning.isHydrated() ? cacheForm(fullForm()) : fullForm());
    try {
      storage.setItem(STATE_KEY, text);
    } catch {
      storageFull.emit();
      try {
        storage.setItem(STATE_KEY, text);
      } catch (error) {
        console.warn('Runtime state localStorage write failed', error);
      }
    }
  }

  function stamp(now = Date.now()) {
    Object.assign(app.state, { schemaVersion: STATE_SCHEMA_VERSION, stateSavedAt: now });
  }

  function saveState() {
    // A half-restored state must not overwrite the stored one.
    if (app.startup.isPending()) return;
    stamp();
    if (app.state.study.deferRuntimeSave) return;
    writeLocalCopy();
    app.learning.saveRuntimeSoon();
  }

  return { storageFull, fullForm, writeLocalCopy, stamp, saveState };
}
