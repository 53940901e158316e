import { startAtHome } from '../../app/routes/trail.js';
import { defaultState } from '../../app/state/defaults.js';
import { whenNotFound } from '../../backend/client/failures.js';
import { shared } from '../../lib/async.js';
import { toMilliseconds } from '../../lib/dates.js';
import { deepClone } from '../../lib/values.js';
import { downloadHistory, mergeHistory } from '../download/history.js';
import { createRun } from '../run.js';
import { replayAnswers } from './replay.js';
import { collectUnsent, findSurvivors, restoreMarks, restoreStudyTime } from './unsent.js';

/** @import { SessionIdentity } from '../../backend/client/index.js' */
/** @import { Run } from '../run.js' */

/** These show what may just have been deleted. */
const ROUTES_TO_LEAVE = ['study', 'user-wordbook', 'listening', 'audio-dictation'];

/**
 * When a part of the account's history was deleted, on any device, this one cannot tell which of its records
 * went with it. It takes the server's copy whole, and does its own unsent work again on top of that.
 * @param {SyncContext} context
 * @param {object} parts
 * @param {ReturnType<typeof import('../download/day-history.js').createDayHistory>} parts.dayHistory
 * @param {import('../../app/hooks.js').Signal} parts.historyReset
 */
export function createHistoryReset(context, { dayHistory, historyReset }) {
  const { app } = context;
  /** @type {Map<string, Promise<boolean>>} */
  const checks = new Map();
  /** @type {Run | null} The one that holds the commit flag. */
  let rebuilding = null;

  /**
   * @param {SessionIdentity} identity
   * @param {string} ownerId
   * @param {boolean} forced
   */
  async function check(identity, ownerId, forced) {
    /** @type {Run} */
    const run = createRun(identity, {
      isCurrent: () => app.getOwnerId() === ownerId && app.isSessionIdentityCurrent(identity),
      isCommitting: () => app.learning.committing && rebuilding !== run,
    });
    try {
      const answer = await run.after(app.cloud.getLearningHistoryReset(run.call).catch(whenNotFound(null)));
      const resetAt = toMilliseconds(answer?.reset_at);
      if (!forced && resetAt <= app.state.ui.learningHistoryResetAt) return false;
      rebuilding = run;
      app.learning.committing = true;
      await rebuild(run, resetAt, forced);
    } catch (error) {
      if (run.isCurrent()) throw error;
      return false;
    } finally {
      if (rebuilding === run) release();
    }
    historyReset.emit();
    app.saveState();
    app.render();
    return true;
  }

  function release() {
    rebuilding = null;
    app.learning.committing = false;
  }

  /**
   * @param {Run} run
   * @param {number} resetAt
   * @param {boolean} forced
   */
  async function rebuild(run, resetAt, forced) {
    await run.after(app.learning.hydrateLocalLearningState(run.ownerId));
    const collect = () => collectUnsent(context, { ownerId: run.ownerId, resetAt, forced });
    const history = await run.after(downloadHistory(app.cloud, null, run.call));
    const survivors = await run.after(findSurvivors(app.cloud, run, collect()));

    // Answers have been held back meanwhile, but marks and study time have not.
    const unsent = collect();
    const before = app.state;
    try {
      app.state = withoutHistory(before);
      Array.from(mergeHistory(context, history));
      replayAnswers(context, unsent, survivors, history.days);
      restoreStudyTime(app, unsent.times, survivors.books);
      restoreMarks(app.state, unsent.marks, survivors.entries);
      await run.after(storeRebuilt(run.ownerId, resetAt));
    } catch (error) {
      if (run.isCurrent()) app.state = before;
      throw error;
    }
    app.state.ui.learningHistoryResetAt = resetAt;
    dayHistory.replace(history.days);
  }

  /**
   * One transaction, so that a crash leaves either the whole old history or the whole new one. The state gets
   * the reset's time only afterwards: local storage must not call a reset done that the store has not seen.
   * @param {string} ownerId
   * @param {number} resetAt
   */
  function storeRebuilt(ownerId, resetAt) {
    const { learning } = app;
    app.persistence.stamp();
    const { progress, activity, pendingSync, stateSavedAt: updatedAt } = app.state;
    const runtime = learning.durableRuntime();
    runtime.ui.learningHistoryResetAt = resetAt;
    const records = {
      ...deepClone({ progress, activity, outbox: pendingSync.learningEvents }),
      runtime,
      updatedAt,
    };
    return learning.queueWebLearningWrite(() => learning.store.replaceSnapshot(ownerId, records));
  }

  app.on.accountReset.add(() => rebuilding && release());

  /**
   * True when the history was rebuilt.
   * @param {string} ownerId
   * @param {{ sessionIdentity?: SessionIdentity, forceSourceRepair?: boolean }} [options]
   * @returns {Promise<boolean>}
   */
  return function reconcileCloudLearningHistoryReset(ownerId, options = {}) {
    const { sessionIdentity: identity = app.getSessionIdentity(), forceSourceRepair = false } = options;
    return shared(checks, `${ownerId}:${identity.generation}`, () =>
      check(identity, ownerId, forceSourceRepair),
    );
  };
}

/**
 * Shares nothing with `state` that a rebuild changes.
 * @param {AppState} state
 * @returns {AppState}
 */
function withoutHistory(state) {
  const { progress, activity, dailyPlans, bookReview, marks, homeSnapshot, study, pendingSync } =
    defaultState();
  const emptied = {
    ...state,
    progress,
    activity,
    dailyPlans,
    bookReview,
    marks,
    homeSnapshot,
    study: { ...study, lastProcessedStudyDay: state.study.lastProcessedStudyDay },
    pendingSync: { ...pendingSync, settingsDirty: state.pendingSync.settingsDirty },
    library: {
      ...state.library,
      selectedUserWordbookId: null,
      selectedUserRevisionId: null,
      selectedUserWordbookKind: null,
    },
    ui: {
      ...state.ui,
      lastFullSyncAt: 0,
      dictationDraft: null,
      lastDictationExport: null,
      weeklyReport: null,
    },
  };
  if (ROUTES_TO_LEAVE.includes(state.route)) {
    startAtHome(emptied);
    emptied.route = 'books';
  }
  return emptied;
}
