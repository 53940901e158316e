import { delay } from '../../lib/async.js';
import { MINUTE_MS } from '../../lib/dates.js';
import { createRun } from '../run.js';
import { downloadHistory, hasRows, markMissingPending, mergeHistory } from './history.js';
import { mergeRemoteSettings } from './settings.js';
import { refreshTaskContext } from './task-context.js';

/** @import { Refresh } from '../../app/session/profile-refresh.js' */
/** @import { Run } from '../run.js' */

/**
 * @typedef {object} Download
 * @property {number} startedAt
 * @property {boolean} full
 * @property {import('./history.js').RemoteHistory} history
 * @property {Set<string>} keys of the progress records that it concerned, once it is merged
 */

const FULL_DOWNLOAD_INTERVAL_MS = 15 * MINUTE_MS;
/** A row that another device wrote near the start of a download is read twice rather than never. */
const CURSOR_OVERLAP_MS = 2 * MINUTE_MS;

/**
 * Adds the download to the profile refresh.
 * @param {SyncContext} context
 * @param {object} parts
 * @param {ReturnType<typeof import('../reset/history-reset.js').createHistoryReset>} parts.reconcileReset
 * @param {ReturnType<typeof import('./day-history.js').createDayHistory>} parts.dayHistory
 * @param {import('../../app/hooks.js').Signal} parts.merged
 */
export function installDownload(context, { reconcileReset, dayHistory, merged }) {
  const { app } = context;
  /** @type {WeakMap<Refresh, Download>} */
  const downloads = new WeakMap();

  /**
   * @param {Parameters<App['session']['refreshSteps']['add']>[0]} name
   * @param {(refresh: Refresh, run: Run) => Promise<void>} step
   */
  function addStep(name, step) {
    const isCommitting = () => app.learning.committing;
    app.session.refreshSteps.add(name, (refresh) =>
      step(refresh, createRun(refresh.identity, { isCurrent: refresh.isCurrent, isCommitting })),
    );
  }

  addStep('history-reset', async (refresh, run) => {
    if (refresh.syncProgress) await run.after(reconcileReset(run.ownerId, run.call));
    const resetAt = app.state.ui.learningHistoryResetAt;
    refresh.staleUnless(() => app.state.ui.learningHistoryResetAt === resetAt);
  });

  addStep('download', async (refresh, run) => {
    const startedAt = Date.now();
    const since = refresh.forceFullSync || refresh.accountChanged ? null : cursorAt(app.state.ui, startedAt);
    const [settings, history] = await run.after(
      Promise.all([
        app.cloud.getOwnSettings(run.call),
        refresh.syncProgress ? downloadHistory(app.cloud, since, run.call) : null,
      ]),
    );
    if (history) downloads.set(refresh, { startedAt, full: !since, history, keys: new Set() });

    // Untouched defaults get the earliest time, so that they never replace a choice made elsewhere.
    if (!settings && history && !since)
      app.state.pendingSync.settingsDirty ||= app.state.settings.updatedAt || 1;
    if (settings && mergeRemoteSettings(app.state, settings)) app.on.settingsReplaced.emit();
  });

  addStep('merge', async (refresh, run) => {
    const download = await run.after(downloads.get(refresh));
    if (!download) return;
    const { history, full, keys } = download;
    (full ? dayHistory.replace : dayHistory.merge)(history.days);
    for (const page of mergeHistory(context, history)) {
      for (const key of page) keys.add(key);
      await run.after(delay(0));
    }
    const { ui } = app.state;
    if (hasRows(history)) ui.studyProgressRefreshRevision = (ui.studyProgressRefreshRevision ?? 0) + 1;
    app.progress.reconcileProgressWithWords(app.book.words());
    if (full) markMissingPending(app.state, history, keys);
    for (const failure of await merged.settle()) console.warn('Refresh after a download failed', failure);
  });

  addStep('task-context', (_, run) => refreshTaskContext(app, run));

  addStep('store', async (refresh, run) => {
    const download = downloads.get(refresh);
    if (!download) return;
    await run.after(app.learning.persistNativeProgressSnapshot(download.keys));
    await run.after(app.learning.persistNativeDailyActivity());
    // The cursor moves after the records are written. An upload has read nothing, and never moves it.
    const { ui } = app.state;
    ui.lastSuccessfulSyncAt = new Date(download.startedAt - CURSOR_OVERLAP_MS).toISOString();
    if (download.full) ui.lastFullSyncAt = Date.now();
    app.saveState();
  });
}

/**
 * Null when everything is to be read again.
 * @param {UiState} ui
 * @param {number} now
 */
function cursorAt({ lastFullSyncAt, lastSuccessfulSyncAt }, now) {
  const age = now - (lastFullSyncAt ?? 0);
  return age >= 0 && age < FULL_DOWNLOAD_INTERVAL_MS ? lastSuccessfulSyncAt : null;
}
