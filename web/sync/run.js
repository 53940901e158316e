import { delay } from '../lib/async.js';

/** @import { SessionIdentity } from '../backend/client/index.js' */
/** @import { LearningWriteOptions } from '../backend/client/types.js' */

/**
 * @typedef {object} Run Work for one account that may be overtaken at any await.
 * @property {string} ownerId
 * @property {LearningWriteOptions & { sessionIdentity: SessionIdentity }} call options for the client's calls
 * @property {() => boolean} isCurrent
 * @property {<T>(work: T) => Promise<Awaited<T>>} after Await everything through this. It also waits for an
 *   answer that is being committed, and throws once the run is not current, so that whatever follows finds a
 *   whole state of the right account.
 */

const COMMIT_POLL_MS = 32;

/**
 * @param {SessionIdentity} identity
 * @param {{ isCurrent: () => boolean, isCommitting: () => boolean }} conditions
 * @returns {Run}
 */
export function createRun(identity, { isCurrent, isCommitting }) {
  return {
    ownerId: identity.userId,
    call: { sessionIdentity: identity },
    isCurrent,
    /** @type {<T>(work: T) => Promise<Awaited<T>>} */
    async after(work) {
      const result = await work;
      while (isCurrent() && isCommitting()) await delay(COMMIT_POLL_MS);
      if (!isCurrent()) throw new Error('The synchronisation was overtaken');
      return result;
    },
  };
}
