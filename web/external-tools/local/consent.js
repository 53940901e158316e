import { findAll } from '../../lib/dom.js';
import { currentModal, openModal } from '../../lib/modal.js';
import { unique } from '../../lib/values.js';
import { ARTICLE_SCOPES, isArticleScope } from '../scopes.js';
import { PAGE_DEADLINE_MS } from './requests.js';
import { consentSheet, SCOPE_BOX } from './view.js';

const WHERE_TO_DECIDE = '有工具请求连接，请在“我的 → 外部工具 → 连接本机文章工具”处理';

const BUSY = { code: 'CONNECTION_BUSY', message: '已有连接请求等待处理' };
const INVALID_SCOPES = { code: 'INVALID_SCOPES', message: '文章权限无效' };

/**
 * The one request to connect that may wait for the learner.
 * @param {{ notify: (message: string) => void, onExpired: (request: ConnectionRequest) => void }} options
 */
export function createConsent({ notify, onExpired }) {
  /** @type {ConnectionRequest | null} */
  let pending = null;
  /** @type {HTMLElement | null} */
  let sheet = null;
  /** @type {ReturnType<typeof setTimeout> | undefined} */
  let timer;

  /**
   * @param {AutomationRequest} request
   * @returns {ToolError | null} why it cannot wait
   */
  function admit({ requestId, sessionKey, params }) {
    if (pending) return BUSY;
    const { scopes = Object.keys(ARTICLE_SCOPES), name } = params;
    if (!areValidScopes(scopes)) return INVALID_SCOPES;

    const shownName = String(name ?? '').trim() || '外部工具';
    const request = { requestId, name: shownName, key: sessionKey, scopes, selectedScopes: scopes };
    pending = request;
    timer = setTimeout(() => {
      forget();
      onExpired(request);
    }, PAGE_DEADLINE_MS);
    return null;
  }

  /** A sheet that is closed without a decision leaves the request waiting on the page. */
  function showSheet() {
    const request = pending;
    if (!request) return;
    if (currentModal()) return notify(WHERE_TO_DECIDE);
    const onClose = () => pending === request && notify(WHERE_TO_DECIDE);
    sheet = openModal(consentSheet(request), { kind: 'external-tools', onClose });
  }

  function forget() {
    clearTimeout(timer);
    pending = null;
    sheet?.remove();
    sheet = null;
  }

  /** @param {HTMLInputElement} box */
  function tick(box) {
    if (!pending || box.dataset.externalRequest !== pending.requestId) return;
    const { scopes, selectedScopes: before } = pending;
    const selected = scopes.filter((scope) => (scope === box.value ? box.checked : before.includes(scope)));
    pending.selectedScopes = selected;
    /** @type {HTMLInputElement[]} The sheet may lie over the page's card of the same request. */
    const boxes = findAll(document, SCOPE_BOX);
    for (const other of boxes) other.checked = selected.includes(other.value);
  }

  return { admit, showSheet, forget, tick, pending: () => pending };
}

/**
 * @param {unknown} scopes
 * @returns {scopes is string[]}
 */
function areValidScopes(scopes) {
  if (!Array.isArray(scopes) || scopes.length === 0) return false;
  return scopes.every(isArticleScope) && unique(scopes).length === scopes.length;
}
