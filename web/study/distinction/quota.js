import { errorDetails } from '../../lib/errors.js';

/** @typedef {{ limit: number, used: number, resets_at?: string, reset_at?: string }} Quota */

const FRESH_FOR_MS = 60_000;
const RETRY_AFTER_MS = 30_000;
/** An installation without AI has no quota to read, which is no failure to report after every mistake. */
const SWITCHED_OFF = ['AI_NOT_CONFIGURED', 'AI_DISABLED'];

/** @param {Quota} quota */
const resetTime = (quota) => quota.resets_at ?? quota.reset_at;

/**
 * How many AI distinctions the learner has left today.
 * @param {{ read: (signal: AbortSignal) => Promise<{ quota?: Quota }>, onChange: () => void }} options
 */
export function createQuota({ read, onChange }) {
  /** @type {Quota | null} */
  let quota = null;
  let failed = false;
  let switchedOff = false;
  let nextReadAt = 0;
  let request = new AbortController();

  /** @param {Quota | undefined} reported Answers may overtake each other; within one day the count only grows. */
  function accept(reported) {
    if (!reported) return;
    const known = quota && resetTime(quota) === resetTime(reported) ? quota.used : 0;
    quota = { ...reported, used: Math.max(known, reported.used) };
    failed = false;
  }

  async function refresh(force = false) {
    if (!force && Date.now() < nextReadAt) return;
    request.abort();
    const { signal } = (request = new AbortController());
    nextReadAt = Date.now() + FRESH_FOR_MS;
    /** @type {{ quota?: Quota, code?: string }} */
    const answer = await read(signal).catch(errorDetails);
    if (signal.aborted) return;
    switchedOff = SWITCHED_OFF.includes(answer.code ?? '');
    failed = !answer.quota;
    if (failed) nextReadAt = Date.now() + RETRY_AFTER_MS;
    accept(answer.quota);
    onChange();
  }

  function line() {
    if (failed && switchedOff) return '';
    if (failed) return '辨析额度读取失败，可点击 AI辨析重试';
    if (!quota) return '正在读取辨析额度…';
    const remaining = Math.max(0, quota.limit - quota.used);
    return `今日剩余 ${remaining} / ${quota.limit} 次${remaining ? '' : ' · 北京时间 00:00 重置'}`;
  }

  function reset() {
    request.abort();
    [quota, failed, nextReadAt] = [null, false, 0];
  }

  return { accept, refresh, line, reset };
}
