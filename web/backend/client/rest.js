import { chunks, unique } from '../../lib/values.js';
import { signInAgain, signInFirst } from './failures.js';
import { Session } from './session.js';

/** @import { CallOptions, RestOptions, Row, SessionIdentity } from './types.js' */

const DEFAULT_PAGE_SIZE = 1000;
const IDS_PER_FILTER = 100;
const RPC_NAME = /^[a-z][a-z0-9_]+$/;

/** The backend's tables, RPC functions and server functions. */
export class RestClient extends Session {
  /**
   * The options with their identity fixed, for a method that makes more than one request.
   * @template {CallOptions} Options
   * @param {Options} [options]
   * @returns {Options & { sessionIdentity: SessionIdentity }}
   */
  pinned(options) {
    const sessionIdentity = options?.sessionIdentity ?? this.sessionIdentity();
    return { .../** @type {Options} */ (options), sessionIdentity };
  }

  /**
   * The signed-in user as the backend confirms it (or null), and the options to go on with.
   * @param {CallOptions} [options]
   */
  async owner(options) {
    const call = this.pinned(options);
    const user = await this.getUser(call.sessionIdentity, call);
    this.assertSessionIdentity(call.sessionIdentity);
    return { user, call };
  }

  /** @param {CallOptions} [options] */
  async requireOwner(options) {
    const { user, call } = await this.owner(options);
    if (!user) throw signInAgain();
    return { user, call };
  }

  /**
   * @param {string} tableAndQuery
   * @param {RestOptions} [options]
   */
  async rest(tableAndQuery, options) {
    const {
      sessionIdentity,
      method = 'GET',
      body,
      headers,
      prefer,
      signal,
      timeLimit,
    } = this.pinned(options);
    if (!(await this.ensureSession(sessionIdentity))) throw new Error('Not signed in');
    const init = {
      method,
      headers: { ...headers, ...(prefer && { Prefer: prefer }) },
      body: body === undefined ? undefined : JSON.stringify(body),
      signal,
      timeLimit,
    };
    return this.withSessionRetry(() => this.request(`/rest/v1/${tableAndQuery}`, init), sessionIdentity);
  }

  /**
   * @param {string} tableAndQuery
   * @param {number} [pageSize]
   * @param {RestOptions} [options]
   * @returns {Promise<Row[]>}
   */
  async pagedRest(tableAndQuery, pageSize = DEFAULT_PAGE_SIZE, options) {
    const call = this.pinned(options);
    const separator = tableAndQuery.includes('?') ? '&' : '?';
    const rows = [];
    for (let offset = 0; ; offset += pageSize) {
      const page = await this.rest(`${tableAndQuery}${separator}limit=${pageSize}&offset=${offset}`, call);
      if (!Array.isArray(page)) return rows;
      rows.push(...page);
      if (page.length < pageSize) return rows;
    }
  }

  /**
   * @param {string} tableAndQuery
   * @param {RestOptions} [options]
   * @returns {Promise<Row | null>}
   */
  async firstRow(tableAndQuery, options) {
    return (await this.rest(`${tableAndQuery}&limit=1`, options))?.[0] ?? null;
  }

  /**
   * Every row that belongs to one of the ids, in batches that keep the address short.
   * @param {string} tableAndQuery
   * @param {string} column
   * @param {Iterable<string>} ids
   * @param {CallOptions & { pageSize?: number }} [options]
   */
  async rowsByIds(tableAndQuery, column, ids, options) {
    const { pageSize, ...call } = this.pinned(options);
    const rows = [];
    for (const batch of idBatches(ids)) {
      const filter = `${column}=in.(${batch.map(encodeURIComponent).join(',')})`;
      rows.push(await this.pagedRest(`${tableAndQuery}&${filter}`, pageSize, call));
    }
    return rows.flat();
  }

  /**
   * Calls an RPC function.
   * @param {string} name
   * @param {object} [body]
   * @param {CallOptions} [options]
   */
  async membershipRpc(name, body = {}, options) {
    const { sessionIdentity, signal, timeLimit } = this.pinned(options);
    this.assertSessionIdentity(sessionIdentity);
    if (!RPC_NAME.test(name)) throw new Error('Invalid membership operation');
    if (!sessionIdentity.userId || !this.session?.access_token) throw signInFirst();
    return this.rest(`rpc/${name}`, { method: 'POST', body, signal, sessionIdentity, timeLimit });
  }

  /**
   * Calls a server function through the retry rule.
   * @param {string} name
   * @param {object} body
   * @param {CallOptions} [options]
   */
  async serverFunction(name, body, options) {
    const { sessionIdentity, signal, keepalive, timeLimit } = this.pinned(options);
    if (!(await this.ensureSession(sessionIdentity))) throw signInAgain();
    const init = { method: 'POST', body: JSON.stringify(body), signal, keepalive, timeLimit };
    return this.withSessionRetry(() => this.request(`/functions/v1/${name}`, init), sessionIdentity);
  }
}

/** @param {Iterable<string>} ids */
export function idBatches(ids) {
  return chunks(unique([...ids].filter(Boolean).map(String)), IDS_PER_FILTER);
}
