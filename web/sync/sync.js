import { Signal } from '../app/hooks.js';
import { createDayHistory } from './download/day-history.js';
import { installDownload } from './download/download.js';
import { markDayPending } from './pending.js';
import { createHistoryReset } from './reset/history-reset.js';
import { createUpload } from './upload/upload.js';

/**
 * Keeps this device and the server in step; see docs/synchronisation.md.
 * @param {SyncContext} context
 */
export function createSync(context) {
  const { app, days } = context;
  /** A download's progress, days and marks are in the state. Awaited; a failure only warns. */
  const merged = new Signal();
  /** The local history was rebuilt: drop whatever was derived from the old one. A repaint follows. */
  const historyReset = new Signal();

  const dayHistory = createDayHistory();
  const reconcileReset = createHistoryReset(context, { dayHistory, historyReset });
  const upload = createUpload(context, reconcileReset);
  installDownload(context, { reconcileReset, dayHistory, merged });

  app.session.refreshSteps.add('upload', (refresh) => refresh.syncProgress && upload.flushCloudSync());
  app.session.refreshFailed.add(() => upload.hasSyncableCloudChanges() && upload.scheduleCloudSync());
  app.on.visible.add(() => upload.hasPendingCloudChanges() && upload.flushCloudSync());
  app.on.syncRequested.add((delay) => {
    upload.scheduleCloudSync(delay);
    app.on.syncStatusChanged.emit();
  });
  app.on.accountReset.add(() => dayHistory.replace([]));
  // A day's record is stored at once, and its marker only with the runtime.
  app.on.learningMerged.add(() => {
    for (const [day, daily] of Object.entries(app.state.activity)) {
      if (days.hasPending(daily)) markDayPending(app.state, day);
    }
  });

  return {
    ...upload,
    merged,
    historyReset,
    reconcileCloudLearningHistoryReset: reconcileReset,
    dailyHistory: dayHistory.rows,
  };
}
