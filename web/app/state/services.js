/** @import { WindowService } from '../shell.js' */

/**
 * The everyday services about the state and the account, which need no document.
 * @param {App} app
 * @returns {Omit<ShellServices, WindowService | 'openContentDatabase'>}
 */
export function stateServices(app) {
  const { cloud } = app;
  const getOwnerId = () => app.state.cloudProfile?.id ?? '';
  return {
    getState: () => app.state,
    saveState: () => app.persistence.saveState(),
    scheduleSync: (delay) => app.on.syncRequested.emit(delay),
    saveSettings() {
      const { settings, pendingSync } = app.state;
      // The time of the last change may come from a device whose clock is ahead, and the later one stays.
      pendingSync.settingsDirty = settings.updatedAt = Math.max(Date.now(), settings.updatedAt + 1);
      app.saveState();
      app.scheduleSync();
    },

    getProfile: () => app.state.cloudProfile,
    getOwnerId,
    isGuestMode: () => !app.state.cloudProfile && app.state.accessMode === 'guest',
    hasSession: () => cloud.configured && Boolean(cloud.session?.access_token),
    getSessionIdentity: () => cloud.sessionIdentity(),
    isSessionIdentityCurrent: (identity) => cloud.isSessionIdentityCurrent(identity),
    fence() {
      const [ownerId, identity] = [getOwnerId(), cloud.sessionIdentity()];
      return () => getOwnerId() === ownerId && cloud.isSessionIdentityCurrent(identity);
    },
    processedStudyDay: () => app.studyDay.processedStudyDay(),
  };
}
