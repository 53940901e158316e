import { find } from '../../lib/dom.js';
import { errorMessage } from '../../lib/errors.js';
import { html, paint } from '../../lib/html.js';
import {
  actionRow,
  badge,
  button,
  card,
  checkbox,
  cluster,
  emptyState,
  input,
  listRow,
  notice,
  page,
  select,
  textarea,
} from '../../ui/index.js';
import { SCOPES, scopeTitles } from '../scopes.js';
import { expiryDate, LIFETIMES_IN_DAYS, LONGEST_LABEL, USUAL_LIFETIME_IN_DAYS } from './keys.js';
import { connectionPrompt } from './setup.js';

/**
 * @typedef {object} KeysView
 * @property {'idle' | 'loading' | 'ready' | 'error'} status
 * @property {ExternalApiKey[]} keys
 * @property {{ id: string, text: string } | null} secret the key that was just created
 * @property {string} message
 * @property {boolean} busy
 */

export const KEY_FORM = '#remoteToolKeyForm';

const TITLE = '外部工具';
const STEPS = ['创建密钥，选择权限', '复制提示词到 AI 客户端', 'AI 管理词书、笔记和文章'];
const WITHOUT_KEYS = {
  idle: '正在读取…',
  loading: '正在读取…',
  ready: '暂无密钥',
  error: '密钥服务暂不可用',
};

/** @param {string} action */
const does = (action) => ({ 'data-remote-action': action });

/** @param {HTMLElement} root */
export function paintSignedOut(root) {
  paint(root, page({ title: TITLE, width: 'narrow' }, card({}, emptyState('请先登录。', { icon: 'lock' }))));
}

/** @param {HTMLElement} root */
export function isPainted(root) {
  return Boolean(root.querySelector(KEY_FORM));
}

/**
 * Once the page is there only its changing parts are repainted, so what is typed or unfolded stays.
 * @param {HTMLElement} root
 * @param {string} endpoint
 * @param {KeysView} view
 */
export function paintKeys(root, endpoint, view) {
  if (!isPainted(root)) paint(root, frame(endpoint));
  const { status, secret, message, busy } = view;
  paint(find(root, '[data-remote-secret]'), secret && secretCard(secret.text));
  paint(find(root, '[data-remote-keys]'), keyRows(view));
  paint(find(root, '[data-remote-status]'), message && notice(message, { tone: 'danger' }));
  find(root, `${KEY_FORM} [type="submit"]`).toggleAttribute('disabled', status !== 'ready' || busy);
}

/** @param {HTMLElement} root */
export function revealSecret(root) {
  find(root, '[data-remote-secret] .card').scrollIntoView({ block: 'center' });
  find(root, '[data-remote-action="copy-key"]').focus({ preventScroll: true });
}

/** @param {string} endpoint */
function frame(endpoint) {
  const actions = button('连接本机文章工具', { icon: 'plug', route: 'local-external-tools' });
  return page(
    { title: TITLE, width: 'narrow', actions },
    guideCard(endpoint),
    card({ title: '远程 MCP' }, copyable('远程 MCP 地址', endpoint, copyButton('复制 URL', 'copy-url'))),
    html`<div data-remote-secret></div>`,
    creationCard(),
    keyListCard(),
    html`<div data-remote-status></div>`,
  );
}

/** @param {string} endpoint */
function guideCard(endpoint) {
  const prompt = textarea({
    rows: 10,
    value: promptOrReason(endpoint),
    attrs: { readonly: true, 'aria-label': '接入提示词' },
  });
  return card(
    { title: '连接 AI 工具' },
    html`<ol class="tool-steps">${STEPS.map((step) => html`<li>${step}</li>`)}</ol>
      <p>选择需要的权限后，把配置添加到支持远程 HTTP MCP 和认证头的 AI 客户端。</p>
      <p class="muted small">词书与笔记可跨设备使用；文章仅本机保存，读取和编辑时需保持文章所在设备的澜羽打开联网。</p>
      <details class="tool-prompt"><summary>查看给 AI 的接入提示词</summary>${prompt}</details>`,
    cluster(copyButton('复制接入提示词', 'copy-prompt', 'soft')),
  );
}

/** @param {string} endpoint */
function promptOrReason(endpoint) {
  try {
    return connectionPrompt(endpoint);
  } catch (error) {
    return errorMessage(error);
  }
}

/**
 * @param {string} label
 * @param {string} action
 * @param {'soft'} [variant]
 */
function copyButton(label, action, variant) {
  return button(label, { variant, icon: 'copy', attrs: does(action) });
}

/**
 * @param {string} label
 * @param {string} value
 * @param {import('../../lib/html.js').Content} [control]
 */
function copyable(label, value, control) {
  const attrs = { readonly: true, spellcheck: 'false', 'aria-label': label };
  return html`<div class="tool-copyable">${input({ value, attrs })}${control}</div>`;
}

/** @param {string} text */
function secretCard(text) {
  return card(
    { title: '保存密钥', className: 'tool-attention' },
    notice('仅本次显示，离开页面后无法再次查看。', { tone: 'warning' }),
    copyable('密钥', text),
    cluster(
      copyButton('复制密钥', 'copy-key', 'soft'),
      copyButton('复制 Claudian 配置', 'copy-claudian'),
      copyButton('复制 OpenCode 配置', 'copy-opencode'),
    ),
    html`<p class="muted small">将配置合并到对应后端的 MCP 配置中，保留已有服务器。</p>`,
  );
}

function creationCard() {
  const label = input({
    label: '名称',
    name: 'label',
    placeholder: '例如：Obsidian',
    required: true,
    attrs: { maxlength: LONGEST_LABEL, autocomplete: 'off' },
  });
  const lifetime = select({
    label: '有效期',
    name: 'days',
    value: USUAL_LIFETIME_IN_DAYS,
    items: LIFETIMES_IN_DAYS.map((days) => ({ value: days, label: `${days} 天` })),
  });
  const scopes = Object.entries(SCOPES).map(([value, title]) =>
    checkbox({ label: title, name: 'scopes', value, checked: true }),
  );
  return card(
    { title: '创建密钥' },
    html`<form id="remoteToolKeyForm" class="stack" novalidate>
      <div class="columns">${label}${lifetime}</div>
      <fieldset class="tool-scopes"><legend class="field-label">权限</legend>${scopes}</fieldset>
      ${actionRow(button('创建密钥', { variant: 'primary', type: 'submit' }))}
    </form>`,
  );
}

function keyListCard() {
  const actions = button('重新读取', {
    variant: 'ghost',
    size: 'small',
    icon: 'refresh',
    attrs: does('refresh'),
  });
  return card({ title: '密钥列表', actions, flush: true }, html`<div data-remote-keys></div>`);
}

/** @param {KeysView} view */
function keyRows({ keys, status }) {
  if (keys.length === 0) return emptyState(WITHOUT_KEYS[status], { compact: true });
  return keys.map(({ id, label, scopes, expires_at, revoked_at }) => {
    const row = { icon: 'key', title: label, subtitle: scopeTitles(scopes) };
    if (revoked_at) return listRow({ ...row, tone: 'neutral', trailing: badge('已撤销', 'neutral') });
    const attrs = { ...does('revoke'), 'data-key-id': id };
    const trailing = button('撤销', { variant: 'danger', size: 'small', attrs });
    return listRow({ ...row, value: `到期 ${expiryDate(expires_at)}`, trailing });
  });
}
