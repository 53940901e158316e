import { createAccountSwitch } from './account-switch.js';
import { createProfileRefresh } from './profile-refresh.js';

/**
 * Who is signed in, and how that changes.
 * @param {App} app
 */
export function createSession(app) {
  const { cancelRefresh, ...refresh } = createProfileRefresh(app);
  return {
    /** The first profile is on its way; the launch screen shows meanwhile. */
    authLoading: false,
    ...refresh,
    ...createAccountSwitch(app, { cancelRefresh }),
  };
}
