import { createGateway } from './gateway.js';
import { createOwnRelayStore } from './own-relay-store.js';
import { RestClient } from './rest.js';
import { createSyncScopes } from './sync-scopes.js';

/** @import { GatewayOptions, LearningWriteOptions, SessionIdentity, SyncScope } from './types.js' */

/** Everything that the areas' calls are built on. */
export class Core extends RestClient {
  /** @type {{ identity: SessionIdentity, allowed: boolean } | null} Counts only while its identity is current. */
  localAiAccess = null;
  /** @type {false | undefined} False once the backend has said that it lacks the batch function. */
  learningSyncBatchSupported;

  ownRelayStore = createOwnRelayStore(this.platform.storage);

  #scopes = createSyncScopes(this);
  #requestGateway = createGateway(this);

  /** Whether the backend last said that this account may use an AI relay of its own. */
  canUseLocalAiProvider() {
    return Boolean(this.localAiAccess?.allowed && this.isSessionIdentityCurrent(this.localAiAccess.identity));
  }

  /** @param {SessionIdentity} [identity] */
  beginLearningSync(identity = this.sessionIdentity()) {
    return this.#scopes.begin(identity);
  }

  /** @param {SyncScope | null | undefined} scope */
  endLearningSync(scope) {
    if (scope) this.#scopes.end(scope);
  }

  /** @param {LearningWriteOptions} [options] */
  learningWriteContext(options = {}) {
    return this.#scopes.writeContext(options);
  }

  /**
   * @param {string} action
   * @param {object} [payload]
   * @param {GatewayOptions} [options]
   */
  aiGatewayRequest(action, payload = {}, options) {
    return this.#requestGateway(action, payload, this.pinned(options));
  }
}
