import { delay } from '../../lib/async.js';
import { SECOND_MS } from '../../lib/dates.js';

/** @import { Work } from '../guard.js' */

const POLL_MS = 80;
const PATIENCE_MS = 30 * SECOND_MS;

/**
 * Resolves with what the probe finds, which is still nothing when the page has taken too long.
 * @template T
 * @param {Work} work
 * @param {() => T} probe
 */
export async function waitFor({ settled }, probe) {
  const deadline = performance.now() + PATIENCE_MS;
  let found = probe();
  while (!found && performance.now() < deadline) {
    await settled(delay(POLL_MS));
    found = probe();
  }
  return found;
}

/**
 * Uploads what is waiting. A run that is under way may have begun before the change, so it is waited out.
 * @param {App} app
 * @param {Work} work
 */
export async function uploadNow({ sync, learning }, work) {
  await waitFor(work, () => !sync.isRunning() && !learning.committing);
  await work.settled(sync.flushCloudSync());
}
