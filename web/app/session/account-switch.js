// Everything that happens on this device when the account changes, leaves or is deleted.
import { startAtHome } from '../routes/trail.js';
import { defaultState } from '../state/defaults.js';

const STORAGE_PREFIX = 'lumaquill';

/** What is left of `state.ui` when the account goes: it belongs to the device. */
const DEVICE_UI_FIELDS = /** @type {const} */ ([
  'floatingSessionDock',
  'updateCheckedAt',
  'skippedUpdateVersionCode',
  'startupMetrics',
]);

/**
 * @param {App} app
 * @param {{ cancelRefresh: () => void }} options
 */
export function createAccountSwitch(app, { cancelRefresh }) {
  /**
   * Forgets the account in memory. Its stores stay on the device for its next sign-in.
   * @param {{ preserveCloudRefresh?: boolean }} [options]
   */
  function resetLearningForAccountSwitch({ preserveCloudRefresh = false } = {}) {
    app.learning.leaveAccount();
    app.startup.cancel(new Error('账号已切换'));
    if (!preserveCloudRefresh) cancelRefresh();
    app.on.accountReset.emit();

    const { state } = app;
    const { accessMode, route, cloudProfile, cloudOwnerId, installDate, stateSavedAt } = state;
    const fresh = defaultState();
    Object.assign(fresh.ui, Object.fromEntries(DEVICE_UI_FIELDS.map((name) => [name, state.ui[name]])));
    app.state = { ...fresh, accessMode, route, cloudProfile, cloudOwnerId, installDate, stateSavedAt };
    app.positions.forget();
    app.on.settingsReplaced.emit();
  }

  /**
   * Leaves the account for the auth gate or for guest mode.
   * @param {AppState['accessMode']} [accessMode]
   */
  function leaveAccount(accessMode = 'auth') {
    resetLearningForAccountSwitch();
    Object.assign(app.state, { accessMode, cloudProfile: null, cloudOwnerId: null });
    app.session.authLoading = false;
    startAtHome(app.state);
    app.saveState();
    app.render();
  }

  async function signOut() {
    const signedOut = app.cloud.signOut();
    leaveAccount();
    app.toast('已退出登录');
    await signedOut;
  }

  async function enterGuest() {
    const signedOut = app.cloud.signOut();
    leaveAccount('guest');
    app.on.guestEntered.emit();
    await signedOut;
  }

  function leaveGuest() {
    leaveAccount();
  }

  /**
   * Removes a deleted account from this device. One store that fails stops no other; the first failure is
   * thrown at the end.
   * @param {string} ownerId
   */
  async function finishDeletedAccount(ownerId) {
    if (app.getOwnerId() !== ownerId) return;
    app.cloud.saveSession(null);
    leaveAccount();
    const failures = await app.on.accountDeleted.settle(ownerId);
    for (const storage of [localStorage, sessionStorage]) {
      const owned = Object.keys(storage).filter(
        (key) => key.startsWith(STORAGE_PREFIX) && key.includes(ownerId),
      );
      owned.forEach((key) => storage.removeItem(key));
    }
    if (failures.length) throw failures[0];
  }

  /** The stored state and the stored session are written apart, so a crash can leave them disagreeing. */
  function reconcileStartupAccount() {
    const { cloud } = app;
    if (cloud.session?.access_token && !cloud.sessionUserId()) cloud.saveSession(null);
    const userId = cloud.sessionUserId();
    const storedIds = [app.state.cloudOwnerId, app.state.cloudProfile?.id];
    if (storedIds.some((id) => id && id !== userId)) {
      resetLearningForAccountSwitch();
      Object.assign(app.state, { cloudProfile: null, accessMode: 'auth', route: 'home' });
    }
    app.state.cloudOwnerId = userId || null;
  }

  return {
    resetLearningForAccountSwitch,
    leaveAccount,
    signOut,
    enterGuest,
    leaveGuest,
    finishDeletedAccount,
    reconcileStartupAccount,
  };
}
