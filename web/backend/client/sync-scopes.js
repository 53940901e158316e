import { shared } from '../../lib/async.js';
import { sessionChanged } from './failures.js';

/** @import { LearningWriteOptions, SessionIdentity, SyncScope, User } from './types.js' */

/**
 * @typedef {object} ScopeState
 * @property {SessionIdentity} identity
 * @property {{ token: string, time: number } | null} verified
 * @property {Map<string, Promise<User | null>>} checks
 */

const OWNER_CHECK_LIFE_MS = 30_000;

/**
 * Lets the many writes of one synchronisation run share one check of their owner. A scope remembers no
 * rights: the backend still checks every write.
 * @param {import('./session.js').Session} cloud
 */
export function createSyncScopes(cloud) {
  /** @type {WeakMap<SyncScope, ScopeState>} */
  const scopes = new WeakMap();

  /** @param {SyncScope} scope */
  function openState(scope) {
    const state = scopes.get(scope);
    if (!state) throw sessionChanged();
    cloud.assertSessionIdentity(state.identity);
    return state;
  }

  /**
   * @param {ScopeState} state
   * @param {string} token
   */
  function isVerified({ verified }, token) {
    if (verified?.token !== token) return false;
    const age = cloud.platform.now() - verified.time;
    return age >= 0 && age < OWNER_CHECK_LIFE_MS;
  }

  /** @param {SyncScope} scope */
  async function verifyOwner(scope) {
    const state = openState(scope);
    const { identity } = state;
    const token = (await cloud.ensureSession(identity))?.access_token ?? '';
    if (!isVerified(state, token)) {
      const user = await shared(state.checks, token, () => cloud.getUser(identity));
      if (user?.id !== identity.userId) throw sessionChanged();
      state.verified = { token, time: cloud.platform.now() };
    }
    openState(scope);
    return { user: { id: identity.userId }, identity };
  }

  return {
    /** @param {SessionIdentity} identity */
    begin(identity) {
      cloud.assertSessionIdentity(identity);
      /** @type {SyncScope} */
      const scope = Object.freeze({});
      scopes.set(scope, { identity, verified: null, checks: new Map() });
      return scope;
    },

    /** @param {SyncScope} scope */
    end(scope) {
      scopes.delete(scope);
    },

    /**
     * @param {LearningWriteOptions} options
     * @returns {Promise<{ user: { id: string } | null, identity: SessionIdentity }>}
     */
    async writeContext({ syncScope, sessionIdentity }) {
      if (!syncScope) {
        const identity = sessionIdentity ?? cloud.sessionIdentity();
        const user = await cloud.getUser(identity);
        cloud.assertSessionIdentity(identity);
        return { user, identity };
      }
      try {
        if (sessionIdentity) cloud.assertSessionIdentity(sessionIdentity);
        return await verifyOwner(syncScope);
      } catch (error) {
        scopes.delete(syncScope);
        throw error;
      }
    },
  };
}
