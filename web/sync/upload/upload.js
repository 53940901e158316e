import { Chain, Condition } from '../../app/hooks.js';
import { formatTime, MINUTE_MS, SECOND_MS } from '../../lib/dates.js';
import { errorMessage } from '../../lib/errors.js';
import { createRun } from '../run.js';
import { syncWordLearningBatch, uploadAnswers } from './answers.js';
import { uploadDays } from './days.js';
import { uploadMarks, uploadProgress, uploadSettings, uploadStatusEvents } from './records.js';
import { toCloudProgressRow } from './rows.js';

/** @import { Run } from '../run.js' */

const SYNC_DELAY_MS = 2 * SECOND_MS;
const LONGEST_RETRY_MS = MINUTE_MS;

/**
 * Sends what is pending, one run at a time.
 * @param {SyncContext} context
 * @param {ReturnType<typeof import('../reset/history-reset.js').createHistoryReset>} reconcileReset
 */
export function createUpload(context, reconcileReset) {
  const { app, timers } = context;
  /** No run starts while this holds, as it does while a word book is being deleted. */
  const held = new Condition();
  /** An `afterUpload` step has something to send. */
  const otherChangesPending = new Condition();
  /** @type {Chain<'book-review' | 'listening', [Run]>} Awaited in every run; one that throws fails it. */
  const afterUpload = new Chain(['book-review', 'listening']);
  /** @type {object | null} */
  let running = null;
  let timer = 0;
  let failures = 0;

  function cancelScheduledSync() {
    timers.clearTimeout(timer);
  }

  function scheduleCloudSync(delay = SYNC_DELAY_MS) {
    cancelScheduledSync();
    if (app.getOwnerId()) timer = timers.setTimeout(() => flushCloudSync(false), delay);
  }

  /**
   * Never rejects: a failure shows in `syncStatus`, and the run is tried again later.
   * @param {boolean} [showToast]
   * @returns {Promise<void>}
   */
  async function flushCloudSync(showToast = false) {
    const ownerId = app.getOwnerId();
    if (!app.hasSession() || !ownerId || app.cloud.sessionUserId() !== ownerId || running) return;
    if (app.learning.committing || held.holds()) return scheduleCloudSync();

    const token = (running = {});
    const sameAccount = app.fence();
    const conditions = [() => running === token, sameAccount];
    const run = createRun(app.getSessionIdentity(), {
      isCurrent: () => conditions.every((holds) => holds()),
      isCommitting: () => app.learning.committing,
    });
    const syncScope = (run.call.syncScope = app.cloud.beginLearningSync(run.call.sessionIdentity));
    setStatus('syncing');
    try {
      await run.after(app.learning.hydrateLocalLearningState(ownerId));
      await run.after(reconcileReset(ownerId, run.call));
      const resetAt = app.state.ui.learningHistoryResetAt;
      conditions.push(() => app.state.ui.learningHistoryResetAt === resetAt);
      await sendEverything(run);
      succeed(showToast);
    } catch (error) {
      if (run.isCurrent()) fail(error, showToast);
    } finally {
      app.cloud.endLearningSync(syncScope);
      if (running === token) finish();
    }
  }

  /** @param {Run} run */
  async function sendEverything(run) {
    const rebase = () => reconcileReset(run.ownerId, { ...run.call, forceSourceRepair: true });
    await run.after(syncWordLearningBatch(context, run));
    await run.after(uploadProgress(context, run, rebase));
    for (const step of [uploadStatusEvents, uploadAnswers, uploadMarks, uploadDays, uploadSettings]) {
      await run.after(step(context, run));
    }
    for (const step of afterUpload.handlers) await run.after(step(run));

    if (!app.privateLibrary.configured()) return;
    await run.after(app.privateLibrary.flush());
    const waiting = await run.after(app.privateLibrary.pendingCount());
    app.state.ui.privateLibraryPending = waiting;
  }

  /** @param {boolean} showToast */
  function succeed(showToast) {
    failures = 0;
    app.state.ui.lastSyncedAt = Date.now();
    setStatus('synced');
    if (showToast) app.toast('学习记录已同步');
  }

  /**
   * @param {unknown} error
   * @param {boolean} showToast
   */
  function fail(error, showToast) {
    failures += 1;
    setStatus('error');
    scheduleCloudSync(Math.min(LONGEST_RETRY_MS, SYNC_DELAY_MS * 2 ** failures));
    if (showToast) app.toast(`同步失败：${errorMessage(error)}`);
  }

  function finish() {
    running = null;
    // A call has found the session expired. The refresh takes the learner to the sign-in.
    if (!app.hasSession()) return void app.session.refreshCloudProfileIfNeeded();
    // A run that a history reset overtook has no outcome yet, and needs another.
    const { syncStatus } = app.state.ui;
    if (syncStatus === 'syncing' || (syncStatus !== 'error' && hasSyncableCloudChanges()))
      scheduleCloudSync();
  }

  /** @param {UiState['syncStatus']} status */
  function setStatus(status) {
    app.state.ui.syncStatus = status;
    app.saveState();
    app.on.syncStatusChanged.emit();
  }

  /** @returns {boolean} */
  function hasChangesBesideProgress() {
    const { events, learningEvents, marks, daily, settingsDirty } = app.state.pendingSync;
    const lists = [events, learningEvents, Object.keys(marks), Object.keys(daily)];
    return Boolean(settingsDirty) || lists.some((list) => list.length);
  }

  /** @returns {boolean} */
  function hasPendingCloudChanges() {
    return hasChangesBesideProgress() || Object.keys(app.state.pendingSync.progress).length > 0;
  }

  /** @returns {boolean} Whether a run would send anything. */
  function hasSyncableCloudChanges() {
    return (
      hasChangesBesideProgress() ||
      otherChangesPending.holds() ||
      Object.keys(app.state.pendingSync.progress).some((key) => toCloudProgressRow(context, key))
    );
  }

  /** @returns {string} */
  function syncStatusLabel() {
    const { syncStatus, lastSyncedAt } = app.state.ui;
    if (!app.getOwnerId()) return '未登录';
    if (syncStatus === 'syncing') return '同步中';
    if (syncStatus === 'error') return '同步失败';
    if (hasPendingCloudChanges()) return '待同步';
    return lastSyncedAt ? `已同步 ${formatTime(lastSyncedAt)}` : '学习记录已连接';
  }

  app.on.accountReset.add(() => {
    cancelScheduledSync();
    running = null;
    failures = 0;
  });

  return {
    held,
    otherChangesPending,
    afterUpload,
    scheduleCloudSync,
    cancelScheduledSync,
    flushCloudSync,
    isRunning: () => running !== null,
    hasPendingCloudChanges,
    hasSyncableCloudChanges,
    syncStatusLabel,
  };
}
