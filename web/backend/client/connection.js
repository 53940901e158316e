import { delay } from '../../lib/async.js';
import { errorWith } from '../../lib/errors.js';
import { failureMessage, notConfigured } from './failures.js';

/** @import { Deployment, Platform, RequestOptions, StoredSession } from './types.js' */

const SHORTEST_KEY = 21;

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
  async request(path, { auth, headers, ...init } = {}) {
    const response = await this.send(path, { ...init, headers: this.requestHeaders({ auth, headers }) });
    const data = await readBody(response);
    if (response.ok) return data;
    const { status, statusText } = response;
    throw errorWith(failureMessage(data, `${status} ${statusText}`), { status, data });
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
