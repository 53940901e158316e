import { withTimeLimit } from '../../lib/async.js';
import { errorDetails, errorMessage, errorWith } from '../../lib/errors.js';
import { isRecord } from '../../lib/values.js';
import { createServerPause } from '../server-pause.js';
import { failure, TIMED_OUT } from './failures.js';

/** @import { SessionIdentity } from '../client/index.js' */
/** @import { Row, Surroundings } from './types.js' */
/**
 * @typedef {{ method?: string, body?: Row, query?: Record<string, string | number | null | undefined>, signal?: AbortSignal }}
 *   ServiceRequest `signal` is the caller's, and ends the request as an abort.
 */

/** In milliseconds. A rich document may be large. */
export const TIME_LIMITS = { request: 30_000, document: 90_000 };
const FAILURE_DETAILS = ['deletion', 'remote', 'quota'];

/** Not an abort, and without a status: to the callers that fall back on the cache, the service is out of reach. */
const silent = () => failure('私人词库服务长时间没有回应，请稍后重试', TIMED_OUT);

const RATE_LIMITED = { code: 'RATE_LIMITED', message: '请求过于频繁，请稍后重试' };
const OVERLOADED = { code: 'SERVICE_UNAVAILABLE', message: '私人词库服务暂时不可用，请稍后重试' };

/**
 * One account's requests to the private-library service.
 * @param {Surroundings} surroundings
 * @param {SessionIdentity} identity
 * @param {() => void} assertCurrent
 */
export function createService({ cloud, endpoint, fetch, now, timeLimits }, identity, assertCurrent) {
  const pause = createServerPause(now);
  let pauseReason = OVERLOADED;

  function assertConfigured() {
    if (!endpoint) throw failure('私人词库云同步尚未配置', 'SERVICE_UNAVAILABLE', 503);
  }

  function assertAvailable() {
    assertConfigured();
    const running = pause.running();
    if (running) throw errorWith(pauseReason.message, { ...running, code: pauseReason.code });
  }

  /**
   * @param {string} path
   * @param {ServiceRequest} request
   */
  async function send(path, { method = 'GET', body, query, signal }) {
    assertCurrent();
    const token = cloud.session?.access_token;
    if (!token) throw failure('请重新登录', 'UNAUTHORIZED', 401);

    const limit = path.includes('/rich/') ? timeLimits.document : timeLimits.request;
    return withTimeLimit(limit, signal, silent, async (timed) => {
      const response = await fetch(endpoint + path + queryText(query), {
        method,
        headers: { Authorization: `Bearer ${token}`, ...(body && { 'Content-Type': 'application/json' }) },
        body: body && JSON.stringify(body),
        credentials: 'omit',
        cache: 'no-store',
        signal: timed,
      });
      return { response, data: parseAnswer(await response.text()) };
    });
  }

  /**
   * @param {Response} response
   * @param {Row | null} data
   */
  function failureOf({ status, headers }, data) {
    if (pause.record(status, headers.get('Retry-After'))) {
      const usual = status === 429 ? RATE_LIMITED : OVERLOADED;
      pauseReason = { code: data?.error || usual.code, message: data?.message || usual.message };
    }
    const error = data
      ? failure(data.message || '私人词库同步失败', data.error || 'SYNC_FAILED', status)
      : failure('私人词库服务返回无效内容', 'SERVICE_UNAVAILABLE', status);
    const details = FAILURE_DETAILS.filter((name) => isRecord(data?.[name])).map((name) => [
      name,
      data?.[name],
    ]);
    return Object.assign(error, Object.fromEntries(details), pause.waitFor(status));
  }

  /**
   * @param {string} path
   * @param {ServiceRequest} request
   */
  async function sendSignedIn(path, request) {
    await cloud.ensureSession(identity);
    const first = await send(path, request);
    if (first.response.status !== 401 || !cloud.session?.refresh_token) return first;
    await cloud.refreshSession(identity);
    return send(path, request);
  }

  return {
    assertConfigured,
    assertAvailable,

    /**
     * @param {string} path
     * @param {ServiceRequest} [request]
     * @returns {Promise<Row>}
     */
    async request(path, request = {}) {
      assertCurrent();
      assertAvailable();
      const { response, data } = await sendSignedIn(path, request).catch((error) => {
        const { code, status } = errorDetails(error);
        // An expired session has ended this account too, but says more than that.
        if (code === 'AUTH_SESSION_EXPIRED') throw error;
        assertCurrent();
        if (code === 'BACKEND_TIMEOUT') throw silent();
        // A status here is the token refresh's, and must not pass for a refusal of the request.
        throw status ? failure(errorMessage(error), 'SERVICE_UNAVAILABLE', 503) : error;
      });
      assertCurrent();
      if (!response.ok || !data) throw failureOf(response, data);
      return data;
    },
  };
}

/** @param {ServiceRequest['query']} query */
function queryText(query = {}) {
  const given = Object.entries(query).filter(([, value]) => value);
  return given.length
    ? `?${given.map(([name, value]) => `${name}=${encodeURIComponent(String(value))}`).join('&')}`
    : '';
}

/** @param {string} text */
function parseAnswer(text) {
  try {
    const answer = JSON.parse(text);
    return isRecord(answer) ? answer : null;
  } catch {
    return null;
  }
}
