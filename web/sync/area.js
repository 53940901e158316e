import { warn } from '../lib/errors.js';
import { createSync } from './sync.js';

/** @param {App} app */
export function installSync(app) {
  app.sync = createSync({
    app,
    engine: LumaquillLearningEngine,
    days: LumaquillDailySyncState,
    timers: window,
  });
  app.me.syncStatusLabel = app.sync.syncStatusLabel;

  app.sync.merged.add(() => app.library.isReady() && app.updateHomeSnapshot(true));
  app.sync.historyReset.add(() => {
    app.privateLibrary.clearRichCache().catch(warn('Word book cache clearing failed'));
    if (!app.book.ownBook()) return;
    app.library.deactivateOwnBook();
    app.library.loadLibrary(true).catch(warn('Wordbook data refresh failed'));
  });
}
