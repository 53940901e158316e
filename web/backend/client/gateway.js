import { withTimeLimit } from '../../lib/async.js';
import { errorWith } from '../../lib/errors.js';
import { createServerPause } from '../server-pause.js';
import { readBody } from './connection.js';
import { failureMessage, notConfigured, signInAgain } from './failures.js';
import { readReplyStream } from './reply-stream.js';

/** @import { GatewayOptions, Row, SessionIdentity } from './types.js' */
/** @typedef {GatewayOptions & { sessionIdentity: SessionIdentity }} GatewayCall */

const STREAM_TYPE = 'application/x-ndjson';
const BAD_GATEWAY = 502;
/** Answered by the gateway itself, or after one short exchange with the provider. */
const QUICK_ACTIONS = ['word-distinction-quota', 'word-translate-quota', 'test'];

const gatewaySilent = () => errorWith('AI 服务长时间没有回应，请稍后重试', { code: 'AI_TIMEOUT' });

/**
 * Makes the function that calls the AI gateway, and keeps the pause that the gateway may order.
 * @param {import('./session.js').Session} cloud
 */
export function createGateway(cloud) {
  let paused = { identity: cloud.sessionIdentity(), pause: createServerPause(cloud.platform.now) };

  /**
   * One account's pause does not hold up the next.
   * @param {SessionIdentity} identity
   */
  function pauseOf(identity) {
    cloud.assertSessionIdentity(identity);
    if (!cloud.isSessionIdentityCurrent(paused.identity)) {
      paused = { identity, pause: createServerPause(cloud.platform.now) };
    }
    return paused.pause;
  }

  /** @param {SessionIdentity} identity */
  function checkPause(identity) {
    const running = pauseOf(identity).running();
    const code = 'AI_RETRY_LATER';
    if (running) throw errorWith('AI 服务暂时繁忙，请稍后重试', { ...running, code, data: { code } });
  }

  /**
   * @param {Response} response
   * @param {GatewayCall} call
   * @returns {Promise<{ status: number, data: Row }>}
   */
  async function readAnswer(response, { onDelta, sessionIdentity }) {
    if (!onDelta || !response.ok || !response.headers.get('Content-Type')?.startsWith(STREAM_TYPE)) {
      return { status: response.status, data: await readBody(response) };
    }
    const assertCurrent = () => cloud.assertSessionIdentity(sessionIdentity);
    const event = await readReplyStream(response, { onDelta, assertCurrent });
    if (event.type === 'result') return { status: response.status, data: event.result };

    const isFailureStatus = Number.isInteger(event.status) && event.status >= 400 && event.status <= 599;
    const status = isFailureStatus ? event.status : BAD_GATEWAY;
    pauseOf(sessionIdentity).record(status, event.retryAfter);
    return { status, data: event };
  }

  /**
   * @param {string} body
   * @param {GatewayCall} call
   * @param {AbortSignal} signal the caller's, ended also by the time limit
   */
  async function exchange(body, call, signal) {
    const response = await cloud.platform.fetch(
      cloud.aiGatewayUrl || `${cloud.url}/functions/v1/ai-gateway`,
      {
        method: 'POST',
        redirect: 'error',
        headers: cloud.requestHeaders(),
        body,
        signal,
      },
    );
    pauseOf(call.sessionIdentity).record(response.status, response.headers.get('Retry-After'));
    return readAnswer(response, call);
  }

  /**
   * @param {string} action
   * @param {string} body
   * @param {GatewayCall} call
   */
  async function post(action, body, call) {
    const { sessionIdentity, signal } = call;
    checkPause(sessionIdentity);
    const limit = cloud.timeLimits[QUICK_ACTIONS.includes(action) ? 'aiQuick' : 'aiAnswer'];
    const { status, data } = await withTimeLimit(limit, signal, gatewaySilent, (timed) =>
      exchange(body, call, timed),
    );
    if (status < 400) return data;
    throw errorWith(failureMessage(data, 'AI 服务暂不可用'), {
      status,
      data,
      code: data?.code || '',
      feature: data?.feature,
      ...pauseOf(sessionIdentity).waitFor(status),
    });
  }

  /**
   * @param {string} action
   * @param {object} payload
   * @param {GatewayCall} call
   */
  return async function requestGateway(action, payload, call) {
    const { sessionIdentity } = call;
    checkPause(sessionIdentity);
    const session = await cloud.ensureSession(sessionIdentity);
    checkPause(sessionIdentity);
    if (!session) throw signInAgain();
    if (!cloud.aiGatewayUrl && !cloud.configured) throw notConfigured();

    const body = JSON.stringify({ ...payload, action });
    return cloud.withSessionRetry(
      () => post(action, body, call),
      sessionIdentity,
      () => checkPause(sessionIdentity),
    );
  };
}
