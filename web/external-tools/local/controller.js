// The page's side of the host's local bridge, and the screen on which the learner controls it.
import { createQueue, createRequestCounter } from '../../lib/async.js';
import { delegate } from '../../lib/delegate.js';
import { errorMessage, warn } from '../../lib/errors.js';
import { paint } from '../../lib/html.js';
import { identityKeyOf } from '../identity.js';
import { createConsent } from './consent.js';
import { answerArticleRequest } from './requests.js';
import { connectCommand, mcpConfiguration } from './setup.js';
import { localToolsPage, SCOPE_BOX } from './view.js';

const ROUTE = 'local-external-tools';
const REQUEST_EVENT = 'lumaquill:automation-request';

const LOGIN_REQUIRED = { code: 'LOGIN_REQUIRED', message: '请先在澜羽登录' };
const ACCOUNT_CHANGED = { code: 'ACCOUNT_CHANGED', message: '账号已切换，请重新连接' };
const CONNECTION_TIMEOUT = { code: 'CONNECTION_TIMEOUT', message: '连接请求已过期，请重新连接' };
const CONNECTION_DENIED = { code: 'CONNECTION_DENIED', message: '用户拒绝连接' };

/**
 * @typedef {object} Options
 * @property {boolean} supported
 * @property {HTMLElement} root
 * @property {typeof import('../../lib/host.js').invoke} invoke
 * @property {typeof import('../../lib/host.js').listen} listen
 * @property {() => ToolIdentity | null} getIdentity
 * @property {() => string} getRoute
 * @property {(message: string) => void} notify
 * @property {(text: string) => Promise<void>} copyText
 */

/** @param {Options & ArticleAccess} options */
export function create({
  supported,
  root,
  invoke,
  listen,
  getIdentity,
  getRoute,
  notify,
  copyText,
  ...articles
}) {
  /** @type {string | null} What the host was last told; null when it has to be told again. */
  let accountKey = null;
  /** @type {AutomationConnectionSummary[]} */
  let connections = [];
  /** @type {(() => unknown) | null} */
  let stopListening = null;
  let started = false;
  let epoch = 0;
  /** @type {Set<string | undefined>} */
  const revoked = new Set();
  const inTurn = createQueue();
  const viewRequests = createRequestCounter();
  const consent = createConsent({ notify, onExpired });

  const currentKey = () => identityKeyOf(getIdentity());
  const isShown = () => getRoute() === ROUTE;

  /** @param {ToolIdentity | null} identity */
  function handOver(identity) {
    const account = { ownerId: identity?.userId ?? null, sessionKey: identityKeyOf(identity) || null };
    return invoke('automation_set_account', account);
  }

  /** The host answers whatever was waiting. */
  function invalidate() {
    epoch += 1;
    viewRequests.invalidate();
    connections = [];
    revoked.clear();
    consent.forget();
  }

  async function syncAccount() {
    if (!supported) return;
    await inTurn(async () => {
      if (currentKey() === accountKey) return;
      invalidate();
      accountKey = currentKey();
      try {
        await handOver(getIdentity());
      } catch (error) {
        accountKey = null;
        throw error;
      }
    });
  }

  function clearHostAccount() {
    return inTurn(() => {
      accountKey = null;
      return handOver(null);
    });
  }

  function reset() {
    invalidate();
    if (supported) clearHostAccount().catch(warn('The host did not drop the account'));
  }

  async function start() {
    if (!supported || started) return;
    started = true;
    try {
      stopListening ??= await listen(REQUEST_EVENT, ({ payload }) =>
        handleRequest(payload).catch(warn('A tool was left without an answer')),
      );
      // After a reload the host still holds the approvals of the page before.
      await clearHostAccount();
      await syncAccount();
    } catch (error) {
      started = false;
      draw(errorMessage(error, '外部工具暂不可用'));
    }
  }

  function dispose() {
    reset();
    stopListening?.();
    [stopListening, started] = [null, false];
  }

  /** @param {AutomationRequest} request */
  async function handleRequest(request) {
    if (!request?.requestId) return;
    await syncAccount();
    const [key, epochAtArrival] = [currentKey(), epoch];
    if (!key) return refuse(request, LOGIN_REQUIRED);
    if (request.sessionKey !== key) return refuse(request, ACCOUNT_CHANGED);
    if (request.method === 'connection.request') return askLearner(request);

    const isAuthorized = () =>
      epoch === epochAtArrival && currentKey() === key && !revoked.has(request.connectionId);
    return respond(request, await answerArticleRequest(request, articles, isAuthorized));
  }

  /**
   * @param {{ requestId: string }} request
   * @param {ToolAnswer} response
   */
  async function respond({ requestId }, response) {
    // The host's deadline, a revocation or a change of account may have ended the request.
    await invoke('automation_respond', { requestId, response }).catch(() => {});
  }

  /** @type {(request: { requestId: string }, error: ToolError) => Promise<void>} */
  function refuse(request, error) {
    return respond(request, { ok: false, error });
  }

  /** @param {AutomationRequest} request */
  function askLearner(request) {
    const obstacle = consent.admit(request);
    if (obstacle) return refuse(request, obstacle);
    return isShown() ? draw() : consent.showSheet();
  }

  /** @param {ConnectionRequest} request */
  function onExpired(request) {
    refuse(request, CONNECTION_TIMEOUT);
    draw('连接请求已过期');
  }

  /** @param {boolean} approved */
  async function decide(approved) {
    const request = consent.pending();
    if (!request) return;
    if (request.key !== currentKey()) return reset();
    const { requestId, selectedScopes: scopes } = request;
    if (approved && scopes.length === 0) return notify('请至少选择一项文章权限');

    consent.forget();
    const response = approved
      ? { ok: true, result: { approved, scopes } }
      : { ok: false, error: CONNECTION_DENIED };
    const outcome = await invoke('automation_respond', { requestId, response }).then(
      () => (approved ? '已允许连接' : '已拒绝连接'),
      (error) => errorMessage(error, '连接请求已过期，请重新运行连接命令'),
    );
    if (request.key !== currentKey()) return;
    notify(outcome);
    await render();
  }

  /**
   * @param {HTMLButtonElement} button
   * @param {(isCurrent: () => boolean) => Promise<string>} work resolves with what to tell the learner
   */
  async function act(button, work) {
    const key = currentKey();
    if (!supported || !key) return;
    const isCurrent = () => currentKey() === key;
    button.disabled = true;
    const outcome = await work(isCurrent).catch((error) => errorMessage(error, '操作失败，请重试'));
    button.disabled = false;
    if (isCurrent()) notify(outcome);
  }

  /** @param {HTMLButtonElement} button */
  function revoke(button) {
    const { connectionId } = button.dataset;
    return act(button, async () => {
      revoked.add(connectionId);
      await invoke('automation_revoke', { connectionId });
      await render();
      return '已撤销连接';
    });
  }

  /**
   * @param {HTMLButtonElement} button
   * @param {typeof connectCommand} textOf
   * @param {string} done
   */
  function copySetup(button, textOf, done) {
    return act(button, async (isCurrent) => {
      const config = await invoke('automation_client_config');
      if (isCurrent()) await copyText(textOf(config));
      return done;
    });
  }

  function draw(message = '') {
    if (!isShown()) return;
    const signedIn = Boolean(currentKey());
    paint(root, localToolsPage({ supported, signedIn, pending: consent.pending(), connections, message }));
  }

  async function render() {
    if (!isShown()) return;
    draw();
    let isLatest = () => true;
    try {
      await syncAccount();
      isLatest = viewRequests.begin();
      const key = currentKey();
      if (!supported || !key || !isShown()) return;
      const snapshot = await invoke('automation_connections');
      if (!isLatest() || currentKey() !== key) return;
      connections = snapshot?.connections ?? [];
      draw();
      // A start that failed at boot gets another try.
      await start();
    } catch (error) {
      if (isLatest()) draw(errorMessage(error, '连接状态读取失败'));
    }
  }

  const handleClick = delegate({
    '[data-external-action="approve"]': () => decide(true),
    '[data-external-action="reject"]': () => decide(false),
    '[data-external-action="revoke"]': revoke,
    '[data-external-action="copy-connect"]': (button) => copySetup(button, connectCommand, '连接命令已复制'),
    '[data-external-action="copy-config"]': (button) => copySetup(button, mcpConfiguration, 'MCP 配置已复制'),
  });
  const handleChange = delegate({ [SCOPE_BOX]: consent.tick });

  return Object.freeze({
    start,
    syncAccount,
    reset,
    render,
    handleClick,
    handleChange,
    handleRequest,
    dispose,
  });
}
