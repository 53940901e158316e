// Keeps a socket to the remote tool service open for as long as one of the learner's keys may reach articles.
import { identityKeyOf } from '../identity.js';
import { isArticleScope } from '../scopes.js';
import { bridgeAddress } from './address.js';
import { createRequestServer } from './requests.js';

const PROTOCOL = 'lumaquill.article.v1';
const TOKEN_PROTOCOL_PREFIX = 'lumaquill-token.';
const CLOSE_NORMAL = 1000;

const POLL_MS = 5000;
const KEY_CHECK_MS = 30_000;
const FIRST_RETRY_MS = 1000;
const LONGEST_RETRY_MS = 30_000;

/**
 * @typedef {object} Options
 * @property {string} endpoint
 * @property {Crypto} crypto
 * @property {Storage} storage
 * @property {string} [deviceName]
 * @property {() => ToolIdentity | null} getIdentity
 * @property {() => string | undefined} getAccessToken
 * @property {(identity: ToolIdentity) => Promise<{ keys: ExternalApiKey[] } | ExternalApiKey[]>} listKeys
 * @property {typeof WebSocket} [WebSocket]
 * @property {() => number} [now]
 */

/**
 * All that belongs to one sign-in. A new one replaces it whole, which is how late answers are told apart.
 * @typedef {object} Account
 * @property {string} owner
 * @property {string} token
 * @property {boolean} allowed a key permits articles
 * @property {number} keysAt
 * @property {number} keysVersion
 * @property {boolean} readingKeys
 * @property {number} retryAt
 * @property {number} failures
 */

/** @type {Omit<Account, 'owner' | 'token'>} */
const UNCHECKED = {
  allowed: false,
  keysAt: -Infinity,
  keysVersion: 0,
  readingKeys: false,
  retryAt: 0,
  failures: 0,
};

/** @param {Options & ArticleAccess} options */
export function create(options) {
  const { getIdentity, getAccessToken, listKeys, createArticleService, openArticle } = options;
  const { WebSocket: Socket = WebSocket, now = Date.now } = options;
  const articles = { createArticleService, openArticle };
  const address = bridgeAddress(options);
  /** @type {Account | null} */
  let account = null;
  /** @type {WebSocket | null} */
  let socket = null;
  /** @type {ReturnType<typeof setInterval> | undefined} */
  let pollTimer;

  /** Its running requests stop being active with it. */
  function closeSocket() {
    const closing = socket;
    socket = null;
    closing?.close(CLOSE_NORMAL, 'Account or authorization changed');
  }

  function reset() {
    closeSocket();
    account = null;
  }

  function adoptIdentity() {
    const [owner, token] = [identityKeyOf(getIdentity()), getAccessToken()];
    if (owner !== account?.owner || !token) reset();
    if (!owner || !token) return null;
    account ??= { owner, token, ...UNCHECKED };
    if (token !== account.token) {
      closeSocket();
      Object.assign(account, { token, retryAt: 0 });
    }
    return account;
  }

  /**
   * @param {Account} holder
   * @param {ExternalApiKey[]} keys
   */
  function acceptKeys(holder, keys) {
    holder.keysVersion += 1;
    holder.keysAt = now();
    holder.allowed = keys.some((key) => permitsArticles(key, now()));
    if (!holder.allowed) closeSocket();
  }

  /**
   * A failed read counts as no key. A list that the page has passed on meanwhile is the newer one.
   * @param {Account} holder
   * @param {ToolIdentity} identity
   */
  async function readKeys(holder, identity) {
    const { keysVersion } = holder;
    holder.readingKeys = true;
    const answer = await listKeys(identity).catch(() => []);
    holder.readingKeys = false;
    if (holder !== account || holder.keysVersion !== keysVersion) return;
    const keys = Array.isArray(answer) ? answer : answer?.keys;
    acceptKeys(holder, Array.isArray(keys) ? keys : []);
  }

  async function syncAccount(force = false) {
    const [holder, identity] = [adoptIdentity(), getIdentity()];
    if (!holder || !identity) return;
    if (force || now() - holder.keysAt >= KEY_CHECK_MS) {
      if (holder.readingKeys) return;
      await readKeys(holder, identity);
    }
    connect();
  }

  /**
   * @param {ExternalApiKey[]} keys
   * @param {ToolIdentity} identity whose they are
   */
  function setAuthorizedKeys(keys, identity) {
    const holder = adoptIdentity();
    if (holder?.owner !== identityKeyOf(identity)) return;
    acceptKeys(holder, keys);
    connect();
  }

  function connect() {
    // Reading the keys may have refreshed the token.
    const holder = adoptIdentity();
    if (!holder?.allowed || socket || now() < holder.retryAt || !address) return;
    try {
      socket = new Socket(address, [PROTOCOL, TOKEN_PROTOCOL_PREFIX + holder.token]);
    } catch {
      // Nothing is logged, here or on a socket's error: the message would hold the token.
      holder.retryAt = now() + LONGEST_RETRY_MS;
      return;
    }
    serve(socket, holder);
  }

  /**
   * @param {WebSocket} opened
   * @param {Account} holder
   */
  function serve(opened, holder) {
    const isCurrent = () => socket === opened && identityKeyOf(getIdentity()) === holder.owner;
    const receive = createRequestServer(opened, { isCurrent, articles, now });
    opened.onmessage = ({ data }) => receive(data);
    opened.onopen = () => {
      if (isCurrent()) holder.failures = 0;
      else opened.close(CLOSE_NORMAL);
    };
    opened.onclose = () => {
      if (socket !== opened) return;
      socket = null;
      holder.retryAt = now() + Math.min(LONGEST_RETRY_MS, FIRST_RETRY_MS * 2 ** holder.failures);
      holder.failures += 1;
    };
  }

  function start() {
    if (pollTimer) return;
    pollTimer = setInterval(() => syncAccount(), POLL_MS);
    syncAccount();
  }

  function stop() {
    clearInterval(pollTimer);
    pollTimer = undefined;
    reset();
  }

  return Object.freeze({ start, stop, reset, syncAccount, setAuthorizedKeys });
}

/**
 * @param {ExternalApiKey} key
 * @param {number} now
 */
function permitsArticles({ revoked_at, expires_at, scopes }, now) {
  const valid = !revoked_at && (!expires_at || Date.parse(expires_at) > now);
  return valid && Array.isArray(scopes) && scopes.some(isArticleScope);
}
