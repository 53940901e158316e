import { MINUTE_MS, SECOND_MS } from '../../lib/dates.js';
import { errorDetails } from '../../lib/errors.js';
import { Chain, Signal } from '../hooks.js';

/**
 * @typedef {{ forceFullSync?: boolean, background?: boolean }} RefreshOptions
 *
 * @typedef {object} Refresh One run, as its steps see it.
 * @property {string} ownerId
 * @property {import('../../backend/client/index.js').SessionIdentity} identity
 * @property {boolean} accountChanged
 * @property {boolean} syncProgress
 * @property {boolean} forceFullSync
 * @property {() => boolean} isCurrent ask after every await; the next step runs only while it holds
 * @property {(test: () => boolean) => void} staleUnless adds a condition to `isCurrent`
 */

const FOREGROUND_INTERVAL_MS = 15 * SECOND_MS;
const BACKGROUND_INTERVAL_MS = 5 * MINUTE_MS;
const UNAUTHORIZED = 401;

/** What follows the profile and the local records, one after another. A step that throws fails the refresh. */
const STEP_ORDER = /** @type {const} */ ([
  'listening-progress',
  'history-reset',
  'download',
  'book-library',
  'merge',
  'task-context',
  'consent',
  'store',
  'upload',
]);

/**
 * The page's periodic meeting with the server.
 * @param {App} app
 */
export function createProfileRefresh(app) {
  /** @type {Chain<(typeof STEP_ORDER)[number], [Refresh]>} */
  const refreshSteps = new Chain(STEP_ORDER);
  /** A refresh failed for a learner who stays signed in, as it does offline. Awaited before the repaint. */
  const refreshFailed = new Signal();
  /** @type {{ promise?: Promise<void> } | null} */
  let running = null;
  let lastStartedAt = -Infinity;

  /**
   * Never rejects. A newer refresh makes an older one stale.
   * @param {boolean} [syncProgress]
   * @param {RefreshOptions} [options]
   * @returns {Promise<void>}
   */
  async function refreshCloudProfile(syncProgress = true, { forceFullSync = false } = {}) {
    const { cloud } = app;
    if (!app.hasSession() || !cloud.sessionUserId()) {
      if (app.hasSession()) cloud.saveSession(null);
      if (!app.isGuestMode()) app.session.leaveAccount();
      return;
    }

    /** @type {NonNullable<typeof running>} */
    const token = (running = {});
    const identity = cloud.sessionIdentity();
    const conditions = [() => running === token, () => cloud.isSessionIdentityCurrent(identity)];
    /** @type {Refresh} */
    const refresh = {
      ownerId: identity.userId,
      identity,
      accountChanged: false,
      syncProgress,
      forceFullSync,
      isCurrent: () => conditions.every((holds) => holds()),
      staleUnless: (test) => conditions.push(test),
    };
    lastStartedAt = Date.now();
    token.promise = run(refresh)
      .catch((error) => (running === token ? fail(refresh, error) : undefined))
      .then(() => (running === token ? finish() : undefined));
    await token.promise;
  }

  /** @param {Refresh} refresh */
  async function run(refresh) {
    if (!app.state.cloudProfile) {
      app.session.authLoading = true;
      app.render();
    }
    app.startup.mark('sync_start');
    setStatus('syncing');

    const profile = await app.cloud.profile();
    if (!refresh.isCurrent()) return;
    if (profile?.id !== refresh.ownerId) throw new Error('无法读取账号');

    refresh.accountChanged = app.state.accessMode === 'guest' || app.state.cloudOwnerId !== profile.id;
    if (refresh.accountChanged) {
      app.session.resetLearningForAccountSwitch({ preserveCloudRefresh: true });
      app.studyDay.processCurrentStudyDay();
    }
    Object.assign(app.state, { cloudProfile: profile, cloudOwnerId: profile.id, accessMode: 'auth' });
    app.on.profileStored.emit();

    await app.learning.hydrateLocalLearningState(profile.id);
    for (const step of refreshSteps.handlers) {
      if (!refresh.isCurrent()) return;
      await step(refresh);
    }
  }

  /**
   * @param {Refresh} refresh
   * @param {unknown} error
   */
  async function fail(refresh, error) {
    if (refresh.isCurrent() && errorDetails(error).status === UNAUTHORIZED) app.cloud.saveSession(null);
    if (!app.hasSession()) return endLostSession();
    if (!refresh.isCurrent()) return;
    console.warn('Cloud profile refresh failed', error);
    setStatus('error');
    if (app.state.cloudProfile) await refreshFailed.settle();
  }

  function finish() {
    running = null;
    app.session.authLoading = false;
    if (app.state.ui.syncStatus === 'syncing') setStatus('synced');
    app.startup.mark('sync_end', { publish: true });
    app.saveState();
    app.screens.refresh();
    app.on.profileRefreshed.emit();
  }

  function endLostSession() {
    app.session.leaveAccount();
    app.toast('登录已失效，请重新登录');
  }

  /** @param {UiState['syncStatus']} status */
  function setStatus(status) {
    app.state.ui.syncStatus = status;
    app.on.syncStatusChanged.emit();
  }

  /**
   * Shares a refresh that is running, and skips one that would follow the last too soon.
   * @param {RefreshOptions & { forceRequest?: boolean }} [options]
   * @returns {Promise<void>}
   */
  async function refreshCloudProfileIfNeeded({ forceRequest = false, ...options } = {}) {
    if (!app.hasSession()) {
      // Any call may have found the session expired, and the client then dropped it.
      if (app.state.cloudProfile) endLostSession();
      return;
    }
    if (running) return running.promise;
    const interval = options.background ? BACKGROUND_INTERVAL_MS : FOREGROUND_INTERVAL_MS;
    if (forceRequest || Date.now() - lastStartedAt >= interval) await refreshCloudProfile(true, options);
  }

  app.on.online.add(() => refreshCloudProfileIfNeeded({ forceRequest: true }));
  app.on.visible.add(() => app.state.cloudProfile && refreshCloudProfileIfNeeded());

  return {
    refreshSteps,
    refreshFailed,
    refreshCloudProfile,
    refreshCloudProfileIfNeeded,
    isRefreshing: () => running !== null,
    cancelRefresh() {
      running = null;
    },
  };
}
