import { Signal } from '../app/hooks.js';
import { errorMessage } from '../lib/errors.js';
import { requestResult, transact } from '../lib/indexed-db.js';

const PUBLIC_CONTENT = 'public_content';

/** @param {App} app */
export function installLibrary(app) {
  /** @type {App['libraryChanged']} */
  const changed = { note: new Signal(), favorite: new Signal() };
  const library = LumaquillPrivateLibrary.create({
    cloud: app.cloud,
    endpoint: LUMAQUILL_SUPABASE.privateLibraryUrl,
    onWordNoteChange: (note, target) => changed.note.emit(note, target),
    onFavoriteChange: (change) => changed.favorite.emit(change),
    onWriteRefused: (error) => app.toast(`有一项修改未能同步，已撤销：${errorMessage(error)}`),
  });

  /** The library listens for "online" itself. A failure leaves the outbox as it is for the next time. */
  function deliverWaitingWrites() {
    if (library.configured() && app.hasSession() && !app.isGuestMode()) library.flush().catch(() => {});
  }

  app.on.profileStored.add(deliverWaitingWrites);
  app.on.visible.add(deliverWaitingWrites);
  app.on.accountReset.add(library.resetAccount);
  app.on.accountDeleted.add(library.clearAccountLocalData);

  app.privateLibrary = library;
  app.libraryChanged = changed;
  app.contentCache = LumaquillContentCache.create({
    openDatabase: app.openContentDatabase,
    read: (database, key) =>
      requestResult(database.transaction(PUBLIC_CONTENT).objectStore(PUBLIC_CONTENT).get(key)),
    write: (database, record) =>
      transact(database, PUBLIC_CONTENT, 'readwrite', (transaction) =>
        transaction.objectStore(PUBLIC_CONTENT).put(record),
      ),
  });
}
