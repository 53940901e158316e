import { accountCalls } from './calls/accounts.js';
import { relayAccessCalls } from './calls/relay-access.js';
import { Core } from './core.js';

/** @import { Deployment, Platform } from './types.js' */

/** @typedef {Core & ReturnType<typeof areaCalls>} Cloud The backend client, with every area's calls. */
/** @typedef {import('./types.js').SessionIdentity} SessionIdentity */
/** @typedef {import('./types.js').Profile} Profile */
/** @typedef {import('./types.js').Row} Row */

/** @param {Core} core */
function areaCalls(core) {
  return {
    ...accountCalls(core),
    ...relayAccessCalls(core),
  };
}

class LumaquillSupabaseClient extends Core {
  /**
   * @param {Deployment} config
   * @param {Partial<Platform>} [platform]
   */
  constructor(config, platform) {
    super(config, platform);
    Object.assign(this, areaCalls(this));
  }
}

export default /** @type {new (config: Deployment, platform?: Partial<Platform>) => Cloud} */ (
  /** @type {unknown} */ (LumaquillSupabaseClient)
);
