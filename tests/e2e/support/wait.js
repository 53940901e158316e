import { setTimeout as sleep } from 'node:timers/promises';

/** Generous, because a busy machine is slow and a passing test never waits this long. */
export const TIMEOUT_MS = Number(process.env.LUMAQUILL_TEST_TIMEOUT_MS ?? 60_000);
const POLL_MS = 40;

/**
 * Asks until `probe` gives something truthy, and returns that.
 * @template T
 * @param {() => T | Promise<T>} probe
 * @param {string | (() => string | Promise<string>)} what is being waited for, for the failure's message
 * @returns {Promise<NonNullable<T>>}
 */
export async function waitUntil(probe, what = probe.toString()) {
  const deadline = Date.now() + TIMEOUT_MS;
  for (;;) {
    const found = await probe();
    if (found) return found;
    if (Date.now() > deadline)
      throw new Error(`Timed out waiting for ${typeof what === 'string' ? what : await what()}`);
    await sleep(POLL_MS);
  }
}
