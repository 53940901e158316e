import { createQueue } from '../../lib/async.js';
import { currentStudyDay } from '../../lib/dates.js';
import { warn } from '../../lib/errors.js';
import { chunks, deepClone, unique } from '../../lib/values.js';
import { runtimeSnapshot } from '../state/stored-forms.js';
import { createHydration } from './hydration.js';

const RECORDS_PER_PAGE = 200;

/**
 * Keeps the learning store in step with the state. All writes go through one queue, so they commit in the
 * order in which they were asked for.
 * @param {App} app
 * @param {object} options
 * @param {ReturnType<typeof import('./store.js').create>} options.store
 * @param {import('../state/restore.js').NormalizeProgress} options.normalizeProgress
 */
export function createLocalLearning(app, { store, normalizeProgress }) {
  const queueWebLearningWrite = createQueue();
  const hydration = createHydration(app, { store, normalizeProgress });
  /** The owners for whom a runtime save is waiting or running. */
  const savingRuntime = new Set();

  /** @returns {string} */
  function learningStoreOwnerId() {
    return app.isGuestMode() ? '' : (app.state.cloudProfile?.id ?? app.state.cloudOwnerId ?? '');
  }

  /** @returns {boolean} */
  function isHydrated(ownerId = learningStoreOwnerId()) {
    return ownerId === learningStoreOwnerId() && hydration.isDoneFor(ownerId);
  }

  function durableRuntime() {
    return runtimeSnapshot(app.persistence.fullForm());
  }

  function runtimeAndOutbox() {
    const { pendingSync, stateSavedAt } = app.state;
    return {
      runtime: durableRuntime(),
      outbox: deepClone(pendingSync.learningEvents),
      updatedAt: stateSavedAt,
    };
  }

  /** Stores the runtime when the learner is idle. Saves made meanwhile are covered by the same run. */
  async function saveRuntimeSoon() {
    const ownerId = learningStoreOwnerId();
    if (!isHydrated(ownerId) || savingRuntime.has(ownerId)) return;
    savingRuntime.add(ownerId);
    try {
      let writtenAt = -1;
      while (writtenAt !== app.state.stateSavedAt && (await app.yieldBackgroundWork(ownerId))) {
        if (!isHydrated(ownerId)) break;
        await queueWebLearningWrite(async () => {
          if (!isHydrated(ownerId) || app.learning.committing) return;
          writtenAt = app.state.stateSavedAt;
          await store.mergeSnapshot(ownerId, runtimeAndOutbox());
        });
      }
    } catch (error) {
      console.warn('Web runtime snapshot deferred', error);
    } finally {
      savingRuntime.delete(ownerId);
    }
  }

  /** Stores the runtime as it is now, because the state is about to be emptied. */
  function leaveAccount() {
    const ownerId = learningStoreOwnerId();
    if (isHydrated(ownerId) && !app.learning.committing) {
      const records = runtimeAndOutbox();
      queueWebLearningWrite(() => store.mergeSnapshot(ownerId, records)).catch(
        warn('Web runtime snapshot failed'),
      );
    }
    hydration.forget();
  }

  /**
   * Durably stores one answer, or throws. The caller holds `committing` and undoes its changes on a throw.
   * @param {LearningEvent} event
   * @param {string} progressKey
   * @param {ProgressRecord} progress
   * @param {number} now
   */
  async function persistLearningTransaction(event, progressKey, progress, now) {
    app.persistence.stamp(now);
    const ownerId = learningStoreOwnerId();
    if (!ownerId || ownerId !== event.user_id) throw new Error('学习记录与当前账号不匹配');
    if (!isHydrated(ownerId)) await hydration.hydrateLocalLearningState(ownerId);

    const dailyDate = currentStudyDay(now);
    const records = deepClone({ event, progress, daily: app.state.activity[dailyDate] ?? null });
    const answer = { ...records, progressKey, dailyDate, runtime: durableRuntime(), updatedAt: now };
    await queueWebLearningWrite(() => store.commitLearningAnswer(ownerId, answer));
    if (isHydrated(ownerId)) app.persistence.writeLocalCopy();
    return false;
  }

  async function persistBookReviewRuntime() {
    const ownerId = learningStoreOwnerId();
    if (!ownerId) throw new Error('请先登录');
    if (!isHydrated(ownerId)) throw new Error('学习记录尚未就绪，请稍后重试');
    app.persistence.stamp();
    const runtime = durableRuntime();
    await queueWebLearningWrite(() => store.saveRuntime(ownerId, runtime, runtime.stateSavedAt));
  }

  /**
   * @param {string} key
   * @param {ProgressRecord} progress
   */
  async function persistNativeProgressItem(key, progress) {
    const ownerId = learningStoreOwnerId();
    if (!isHydrated(ownerId)) return;
    const copy = deepClone(progress);
    await queueWebLearningWrite(() => store.saveProgress(ownerId, key, copy)).catch(
      warn('Progress write failed'),
    );
  }

  /** @param {Iterable<string>} [changedKeys] */
  async function persistNativeProgressSnapshot(changedKeys = Object.keys(app.state.progress)) {
    const ownerId = learningStoreOwnerId();
    for (const keys of chunks(unique(changedKeys), RECORDS_PER_PAGE)) {
      if (!isHydrated(ownerId) || !(await app.yieldBackgroundWork(ownerId))) return;
      // Read at write time, so that an answer given between pages is not overwritten by an older copy.
      await queueWebLearningWrite(async () => {
        if (!isHydrated(ownerId)) return;
        const present = keys
          .filter((key) => app.state.progress[key])
          .map((key) => [key, app.state.progress[key]]);
        await store.mergeSnapshot(ownerId, { progress: deepClone(Object.fromEntries(present)) });
      }).catch(warn('Progress write failed'));
    }
  }

  /** @param {Iterable<string>} [days] */
  async function persistNativeDailyActivity(days = Object.keys(app.state.activity)) {
    const ownerId = learningStoreOwnerId();
    if (!isHydrated(ownerId)) return;
    const present = unique(days).filter((day) => app.state.activity[day]);
    const activity = deepClone(Object.fromEntries(present.map((day) => [day, app.state.activity[day]])));
    await queueWebLearningWrite(() => store.mergeSnapshot(ownerId, { activity })).catch(
      warn('Day write failed'),
    );
  }

  app.on.accountDeleted.add((ownerId) => queueWebLearningWrite(() => store.clearOwner(ownerId)));

  return {
    store,
    /** Set around an answer and a history reset; keeps background writes away from a half-applied change. */
    committing: false,
    learningStoreOwnerId,
    isHydrated,
    hydrateLocalLearningState: hydration.hydrateLocalLearningState,
    queueWebLearningWrite,
    durableRuntime,
    saveRuntimeSoon,
    leaveAccount,
    persistLearningTransaction,
    persistBookReviewRuntime,
    persistNativeProgressItem,
    persistNativeProgressSnapshot,
    persistNativeDailyActivity,
  };
}
