import { html } from '../../lib/html.js';
import {
  actionRow,
  button,
  card,
  checkbox,
  cluster,
  emptyState,
  iconTile,
  listRow,
  notice,
  page,
  sheet,
} from '../../ui/index.js';
import { ARTICLE_SCOPES, scopeTitles } from '../scopes.js';

/** @import { Content } from '../../lib/html.js' */

export const SCOPE_BOX = 'input[data-external-request]';

/** @param {string} action */
const does = (action) => ({ 'data-external-action': action });

/**
 * @param {object} view
 * @param {boolean} view.supported
 * @param {boolean} view.signedIn
 * @param {ConnectionRequest | null} view.pending
 * @param {AutomationConnectionSummary[]} view.connections
 * @param {string} view.message
 */
export function localToolsPage({ supported, signedIn, pending, connections, message }) {
  /** @returns {Content} */
  function cards() {
    if (!supported) return card({}, emptyState('请在澜羽桌面端连接本机工具。', { icon: 'plug' }));
    if (!signedIn) return card({}, emptyState('请先登录。', { icon: 'lock' }));
    return [pending && consentCard(pending), connectionsCard(connections), setupCard()];
  }
  const status = message && notice(message, { tone: 'warning', attrs: { role: 'status' } });
  return page({ title: '连接本机文章工具', width: 'narrow' }, cards(), status);
}

/** @param {ConnectionRequest} request */
export function consentSheet(request) {
  return sheet({ title: '连接请求', size: 'small', actions: decisionButtons() }, consentBody(request));
}

/** @param {ConnectionRequest} request */
function consentCard(request) {
  const options = { title: '连接请求', className: 'tool-attention' };
  return card(options, consentBody(request), actionRow(decisionButtons()));
}

/** @param {ConnectionRequest} request */
function consentBody({ requestId, name, scopes, selectedScopes }) {
  const boxes = scopes.map((scope) =>
    checkbox({
      label: scopeTitles([scope]),
      value: scope,
      checked: selectedScopes.includes(scope),
      attrs: { 'data-external-request': requestId, 'data-external-scope': scope },
    }),
  );
  return html`<div class="stack">
    <p class="tool-name">${iconTile('plug')}<strong>${name}</strong></p>
    <fieldset class="tool-scopes"><legend class="field-label">文章权限</legend>${boxes}</fieldset>
    <p class="muted small">文章仅本机保存。授权至退出澜羽或切换账号。</p>
  </div>`;
}

function decisionButtons() {
  return [
    button('拒绝', { attrs: does('reject') }),
    button('允许连接', { variant: 'primary', attrs: does('approve') }),
  ];
}

/** @param {AutomationConnectionSummary[]} connections */
function connectionsCard(connections) {
  const rows = connections.map(({ id, name, scopes }) =>
    listRow({
      icon: 'plug',
      title: name,
      subtitle: scopeTitles(scopes ?? Object.keys(ARTICLE_SCOPES)),
      trailing: button('撤销', {
        variant: 'danger',
        size: 'small',
        attrs: { ...does('revoke'), 'data-connection-id': id },
      }),
    }),
  );
  return card(
    { title: '已连接工具', flush: true },
    rows.length > 0 ? rows : emptyState('暂无连接', { compact: true }),
  );
}

function setupCard() {
  return card(
    { title: '连接工具', subtitle: '需安装 Node.js 20 或更新版本，澜羽需保持运行并登录。文章保存在本机。' },
    cluster(
      button('复制连接命令', { variant: 'soft', icon: 'copy', attrs: does('copy-connect') }),
      button('复制 MCP 配置', { icon: 'copy', attrs: does('copy-config') }),
    ),
    html`<p class="muted small">先在终端运行连接命令，在澜羽允许后，将 MCP 配置添加到桌面 AI。</p>`,
  );
}
