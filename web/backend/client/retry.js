import { isClockSkew, isMissingSession, isRefreshable } from './failures.js';

/** A token from a server whose clock runs ahead becomes valid by waiting. */
const CLOCK_SKEW_WAIT_MS = 1800;
const NEW_TOKEN_SKEW_WAIT_MS = 1200;

/**
 * At most one wait-and-retry for clock skew, and one refresh-and-retry.
 * @template T
 * @param {import('./session.js').Session} cloud
 * @param {() => Promise<T>} operation
 * @param {import('./types.js').SessionIdentity} identity
 * @param {() => void} [beforeRefresh]
 * @returns {Promise<T>}
 */
export async function runWithSessionRetry(cloud, operation, identity, beforeRefresh = () => {}) {
  /** @returns {Promise<{ value: T } | { error: unknown }>} an error only if a new token may cure it */
  async function attempt() {
    cloud.assertSessionIdentity(identity);
    const outcome = await operation().then(
      (value) => ({ value }),
      (error) => ({ error }),
    );
    cloud.assertSessionIdentity(identity);
    if ('error' in outcome && !isRefreshable(outcome.error)) throw outcome.error;
    return outcome;
  }

  let outcome = await attempt();
  if ('value' in outcome) return outcome.value;

  beforeRefresh();
  const skewed = isClockSkew(outcome.error);
  if (skewed) {
    await cloud.platform.delay(CLOCK_SKEW_WAIT_MS);
    outcome = await attempt();
    if ('value' in outcome) return outcome.value;
  }

  if (!cloud.session?.refresh_token) throw cloud.expireSession();
  beforeRefresh();
  await cloud.refreshSession(identity);
  if (skewed) await cloud.platform.delay(NEW_TOKEN_SKEW_WAIT_MS);

  outcome = await attempt();
  if ('value' in outcome) return outcome.value;
  throw isMissingSession(outcome.error) ? cloud.expireSession() : outcome.error;
}
