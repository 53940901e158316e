import { MINUTE_MS, SECOND_MS } from '../lib/dates.js';

const LONGEST_PAUSE_MS = 5 * MINUTE_MS;
const PAUSING_STATUSES = [429, 503];

/**
 * The wait that a `Retry-After` value asks for: whole seconds or an exact HTTP date. 0 for anything else.
 * @param {unknown} value
 * @param {number} now
 */
export function retryAfterMilliseconds(value, now) {
  const text = String(value ?? '').trim();
  if (/^\d+$/.test(text)) return Math.min(Number(text) * SECOND_MS, LONGEST_PAUSE_MS);

  // Date.parse accepts almost anything; only a date that is written back the same way is well formed.
  const time = Date.parse(text);
  if (!(time > now) || new Date(time).toUTCString() !== text) return 0;
  return Math.min(time - now, LONGEST_PAUSE_MS);
}

/**
 * The time for which a busy service has asked not to be called.
 * @param {() => number} now
 */
export function createServerPause(now) {
  let until = 0;
  let status = 0;

  return {
    /**
     * Never shortens a running pause. True when this answer is now the reason for the pause.
     * @param {number} answerStatus
     * @param {unknown} retryAfter
     */
    record(answerStatus, retryAfter) {
      const time = now();
      const wait = PAUSING_STATUSES.includes(answerStatus) ? retryAfterMilliseconds(retryAfter, time) : 0;
      if (!wait || time + wait <= until) return false;
      until = time + wait;
      status = answerStatus;
      return true;
    },

    /** What an error says about the running pause; null when there is none. */
    running() {
      const retryAfterMs = until - now();
      if (retryAfterMs <= 0) return null;
      return { status, retryAfterMs, retryAfter: Math.ceil(retryAfterMs / SECOND_MS) };
    },

    /**
     * The wait to report with a failure of this status, if any.
     * @param {number} failureStatus
     */
    waitFor(failureStatus) {
      const pause = PAUSING_STATUSES.includes(failureStatus) && this.running();
      return pause ? { retryAfterMs: pause.retryAfterMs, retryAfter: pause.retryAfter } : {};
    },
  };
}
