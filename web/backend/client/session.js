import { shared, unlessAborted } from '../../lib/async.js';
import { MINUTE_MS, SECOND_MS } from '../../lib/dates.js';
import { errorDetails } from '../../lib/errors.js';
import { readJson, writeJson } from '../../lib/storage.js';
import { isRecord } from '../../lib/values.js';
import { Connection } from './connection.js';
import { isMissingSession, sessionChanged, sessionExpired } from './failures.js';
import { runWithSessionRetry } from './retry.js';
import { tokenPayload } from './token.js';

/** @import { Deployment, Platform, SessionIdentity, StoredSession, User } from './types.js' */

const SESSION_KEY = 'lumaquill_supabase_session_v1';
const REFRESH_AHEAD_MS = MINUTE_MS;

/**
 * The signed-in session. Whatever is remembered about a session is kept with its identity, so a new
 * generation invalidates all of it at once.
 */
export class Session extends Connection {
  sessionGeneration = 1;

  /** @type {Map<string, Promise<StoredSession>>} */
  #refreshes = new Map();
  /** @type {Map<string, Promise<User>>} */
  #userChecks = new Map();

  /**
   * @param {Deployment} config
   * @param {Partial<Platform>} [platform]
   */
  constructor(config, platform) {
    super(config, platform);
    /**
     * A sign-in sends and gets the cookie by which the backend knows this device, so that a stranger's wrong
     * passwords for the account do not shut it out. Script never sees the cookie.
     * @type {RequestCredentials | undefined}
     */
    this.signInCredentials = config.deviceCookie ? 'include' : undefined;
    const stored = readJson(this.platform.storage, SESSION_KEY);
    this.session = isRecord(stored) ? stored : null;
  }

  /**
   * Empty when signed out, and when the token and the stored user disagree.
   * @param {StoredSession | null} [session]
   */
  sessionUserId(session = this.session) {
    const subject = String(tokenPayload(session?.access_token).sub ?? '');
    const recorded = String(session?.user?.id ?? '');
    return subject && recorded && subject !== recorded ? '' : subject || recorded;
  }

  /** @returns {SessionIdentity} */
  sessionIdentity() {
    return Object.freeze({ generation: this.sessionGeneration, userId: this.sessionUserId() });
  }

  /** @param {SessionIdentity | null | undefined} identity */
  isSessionIdentityCurrent(identity) {
    return (
      identity?.generation === this.sessionGeneration && String(identity.userId) === this.sessionUserId()
    );
  }

  /** @param {SessionIdentity | null | undefined} identity */
  assertSessionIdentity(identity) {
    if (!this.isSessionIdentityCurrent(identity)) throw sessionChanged();
  }

  /**
   * The only way to start a new generation.
   * @param {StoredSession | null} session
   */
  saveSession(session) {
    this.sessionGeneration += 1;
    this.#store(session);
  }

  /** Drops a session that the backend no longer accepts, and returns the error that says so. */
  expireSession() {
    this.saveSession(null);
    return sessionExpired();
  }

  beginAuthAttempt() {
    this.saveSession(null);
    return this.sessionIdentity();
  }

  /**
   * @param {string} email
   * @param {string} password
   * @returns {Promise<StoredSession>}
   */
  async signIn(email, password) {
    const identity = this.beginAuthAttempt();
    const answer = await this.#postWithoutToken(
      'token?grant_type=password',
      { email, password },
      this.signInCredentials,
    );
    return this.#install(answer, identity);
  }

  /**
   * An answer without an access token means that the address must be confirmed first.
   * @param {string} email
   * @param {string} password
   * @param {string} [displayName]
   * @returns {Promise<StoredSession>}
   */
  async signUp(email, password, displayName) {
    const identity = this.beginAuthAttempt();
    const data = { display_name: displayName || '' };
    const answer = await this.#postWithoutToken('signup', { email, password, data }, this.signInCredentials);
    this.assertSessionIdentity(identity);
    return answer?.access_token ? this.#install(answer, identity) : answer;
  }

  async signOut() {
    const token = this.session?.access_token;
    this.saveSession(null);
    if (!token) return;
    const headers = { Authorization: `Bearer ${token}` };
    // This device is signed out whether or not the backend hears of it.
    await this.request('/auth/v1/logout', { method: 'POST', auth: false, headers }).catch(() => {});
  }

  /** @param {SessionIdentity} [identity] */
  async refreshSession(identity = this.sessionIdentity()) {
    this.assertSessionIdentity(identity);
    const token = this.session?.refresh_token;
    if (!token) return null;
    return shared(this.#refreshes, `${identity.generation}|${token}`, () => this.#refresh(token, identity));
  }

  /**
   * The session, refreshed first when its token is about to expire; null when signed out.
   * @param {SessionIdentity} [identity]
   */
  async ensureSession(identity = this.sessionIdentity()) {
    this.assertSessionIdentity(identity);
    if (!this.session?.access_token) return null;
    const { exp } = tokenPayload(this.session.access_token);
    if (exp && exp * SECOND_MS - this.platform.now() < REFRESH_AHEAD_MS) await this.refreshSession(identity);
    this.assertSessionIdentity(identity);
    return this.session;
  }

  /**
   * Asks the backend who the token belongs to.
   * @param {SessionIdentity} [identity]
   * @param {{ signal?: AbortSignal }} [options] the check is shared, so `signal` ends only this caller's wait
   * @returns {Promise<User | null>}
   */
  async getUser(identity = this.sessionIdentity(), { signal } = {}) {
    const session = await this.ensureSession(identity);
    if (!session || !identity.userId) return null;
    const check = shared(this.#userChecks, `${identity.generation}|${session.access_token}`, () =>
      this.withSessionRetry(() => this.request('/auth/v1/user'), identity),
    );
    return unlessAborted(check, signal);
  }

  /**
   * Runs one backend operation, and again if a stale token was all that was wrong with it.
   * @template T
   * @param {() => Promise<T>} operation
   * @param {SessionIdentity} [identity]
   * @param {() => void} [beforeRefresh] may throw to call the retry off
   * @returns {Promise<T>}
   */
  withSessionRetry(operation, identity = this.sessionIdentity(), beforeRefresh) {
    return runWithSessionRetry(this, operation, identity, beforeRefresh);
  }

  /**
   * @param {string} token
   * @param {SessionIdentity} identity
   */
  async #refresh(token, identity) {
    let answer;
    try {
      answer = await this.#postWithoutToken('token?grant_type=refresh_token', { refresh_token: token });
    } catch (error) {
      this.assertSessionIdentity(identity);
      const { status } = errorDetails(error);
      throw status === 400 || status === 401 || isMissingSession(error) ? this.expireSession() : error;
    }
    if (this.session?.refresh_token !== token) throw sessionChanged();
    return this.#install(answer, identity);
  }

  /**
   * @param {StoredSession} answer
   * @param {SessionIdentity} identity taken when the attempt began
   */
  #install(answer, identity) {
    this.assertSessionIdentity(identity);
    // A proxy's "200 OK" page must not replace a working session.
    if (!answer?.access_token) throw new Error('登录服务返回无效内容，请稍后重试');
    const userId = this.sessionUserId(answer);
    if (userId && identity.userId && userId !== identity.userId) throw sessionChanged();
    this.#store(answer);
    return answer;
  }

  /** @param {StoredSession | null} session */
  #store(session) {
    this.session = session;
    const { storage } = this.platform;
    if (!session || !writeJson(storage, SESSION_KEY, session)) storage.removeItem(SESSION_KEY);
  }

  /**
   * @param {string} path
   * @param {object} body
   * @param {RequestCredentials} [credentials]
   */
  #postWithoutToken(path, body, credentials) {
    const init = {
      method: 'POST',
      auth: false,
      body: JSON.stringify(body),
      ...(credentials && { credentials }),
    };
    return this.request(`/auth/v1/${path}`, init);
  }
}
