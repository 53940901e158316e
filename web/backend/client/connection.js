import { delay, withTimeLimit } from '../../lib/async.js';
import { errorWith } from '../../lib/errors.js';
import { backendSilent, failureMessage, notConfigured } from './failures.js';

/** @import { Deployment, Platform, RequestOptions, StoredSession, TimeLimits } from './types.js' */

const SHORTEST_KEY = 21;

/**
 * How long a call may take before it fails, by what it does. The backend answers a read in milliseconds;
 * the AI gateway may wait four minutes for its provider.
 * @type {TimeLimits}
 */
export const TIME_LIMITS = {
  read: 20_000,
  write: 30_000,
  upload: 60_000,
  accountDeletion: 120_000,
  aiQuick: 30_000,
  aiAnswer: 270_000,
};

/** Where the backend is, and one raw call to it. */
export class Connection {
  /** @type {StoredSession | null} */
  session = null;

  /**
   * @param {Deployment} config
   * @param {Partial<Platform>} [platform]
   */
  constructor(config, platform = {}) {
    this.url = String(config.url ?? '').replace(/\/+$/, '');
    this.key = String(config.publishableKey || config.anonKey || '').trim();
    this.aiGatewayUrl = config.aiGatewayUrl ?? '';
    this.configured = isProjectAddress(this.url, config.projectDomain) && this.key.length >= SHORTEST_KEY;

    const send = platform.fetch ?? ((url, init) => fetch(url, init));
    /** @type {Platform} */
    this.platform = {
      // The platform's own fetch refuses to be called as a method of anything else.
      fetch: (url, init) => send(url, init),
      storage: platform.storage ?? localStorage,
      now: platform.now ?? (() => Date.now()),
      delay: platform.delay ?? delay,
    };
    /** @type {TimeLimits} */
    this.timeLimits = { ...TIME_LIMITS, ...platform.timeLimits };
  }

  nowIso() {
    return new Date(this.platform.now()).toISOString();
  }

  /**
   * @param {Pick<RequestOptions, 'headers' | 'auth'>} [options]
   * @returns {Record<string, string>}
   */
  requestHeaders({ headers, auth = true } = {}) {
    const token = auth && this.session?.access_token;
    return {
      apikey: this.key,
      'Content-Type': 'application/json',
      ...headers,
      ...(token && { Authorization: `Bearer ${token}` }),
    };
  }

  /**
   * One call, with no refresh and no retry.
   * @param {string} path
   * @param {RequestOptions} [init]
   */
  request(path, { auth, headers, timeLimit, ...init } = {}) {
    return this.timed(timeLimit ?? this.timeLimitOf(init.method), init.signal, async (signal) => {
      const response = await this.send(path, {
        ...init,
        signal,
        headers: this.requestHeaders({ auth, headers }),
      });
      const data = await readBody(response);
      if (response.ok) return data;
      const { status, statusText } = response;
      throw errorWith(failureMessage(data, `${status} ${statusText}`), { status, data });
    });
  }

  /**
   * Runs `work` with a signal that also ends when the time is up, and then fails with the backend's silence.
   * @template T
   * @param {keyof TimeLimits} limit
   * @param {AbortSignal | null | undefined} signal the caller's
   * @param {(signal: AbortSignal) => Promise<T>} work
   * @returns {Promise<T>}
   */
  timed(limit, signal, work) {
    return withTimeLimit(this.timeLimits[limit], signal, backendSilent, work);
  }

  /**
   * @param {string} [method]
   * @returns {keyof TimeLimits}
   */
  timeLimitOf(method = 'GET') {
    return ['GET', 'HEAD'].includes(method.toUpperCase()) ? 'read' : 'write';
  }

  /**
   * @param {string} path
   * @param {RequestInit} init
   */
  async send(path, init) {
    if (!this.configured) throw notConfigured();
    return this.platform.fetch(this.url + path, init);
  }
}

/**
 * The body's JSON; null when it is empty, and the text itself when it is not JSON.
 * @param {Response} response
 */
export async function readBody(response) {
  const text = await response.text();
  try {
    return text ? JSON.parse(text) : null;
  } catch {
    return text;
  }
}

/**
 * @param {string} address
 * @param {string | undefined} domain
 */
function isProjectAddress(address, domain) {
  try {
    const { protocol, hostname } = new URL(address);
    return protocol === 'https:' && Boolean(domain) && `.${hostname}`.endsWith(`.${domain}`);
  } catch {
    return false;
  }
}
