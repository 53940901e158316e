import { find, findAll } from '../lib/dom.js';
import { html, paint } from '../lib/html.js';
import { button, iconButton, notice, progressBar, sheet } from '../ui/index.js';

/** @import { Release } from './update-controller.js' */
/** @typedef {'queued' | 'downloading' | 'complete' | 'failed'} DownloadStatus */

const STATUS_LABELS = {
  queued: '等待下载',
  downloading: '正在下载',
  complete: '下载完成，正在安装并重启应用',
  failed: '下载失败，请重试',
};
const BUTTON_LABELS = {
  queued: '准备下载…',
  downloading: '下载中…',
  complete: '打开安装器',
  failed: '重新下载',
};

/**
 * @param {Release} release
 * @param {string} runningVersion
 */
export function updateSheet({ versionName, title, notes, mandatory, installable }, runningVersion) {
  const about = html`<div class="update-release">
    <div class="brand-mark" aria-hidden="true">澜</div>
    <div class="stack tight">
      <h3>${title || '澜羽体验更新'}</h3>
      ${notes.length ? html`<ul>${notes.map((note) => html`<li>${note}</li>`)}</ul>` : html`<p>本次更新包含体验优化与问题修复。</p>`}
    </div>
  </div>`;
  const heading = { title: '发现新版本', subtitle: `V${runningVersion} → V${versionName}` };
  if (!installable) {
    const wanted = mandatory ? '发布方要求更新到此版本，但' : '';
    return sheet(
      {
        ...heading,
        actions: [
          button('跳过此版本', { action: 'skip-update' }),
          button('继续使用', { variant: 'primary', action: 'modal-close' }),
        ],
      },
      about,
      notice(
        `${wanted}这份澜羽未配置更新签名公钥，无法验证更新包，因此不能自行更新。请向提供澜羽的人索取 V${versionName} 的安装包手动安装；在此之前可以继续使用当前版本。`,
        { tone: 'warning', title: '此副本无法自行更新' },
      ),
    );
  }

  const actions = [
    !mandatory && button('跳过此版本', { action: 'skip-update' }),
    button('下载并重启更新', { variant: 'primary', icon: 'download', action: 'install-update' }),
  ];
  return sheet(
    {
      ...heading,
      actions,
      // Shown once an attempt has failed, so that a mandatory update never locks the learner out.
      ...(mandatory && {
        close: iconButton('close', '关闭', { action: 'modal-close', attrs: { hidden: true } }),
      }),
    },
    about,
    html`<div class="stack tight" data-update-progress role="status" hidden>${progress('准备下载', '0%', 0)}</div>`,
  );
}

/**
 * @param {HTMLElement} modal
 * @param {DownloadStatus} status
 * @param {number | null} percent null while the total is unknown
 * @param {string} [message] why it failed
 */
export function showProgress(modal, status, percent, message = '') {
  const shown = status === 'complete' ? 100 : percent;
  const panel = find(modal, '[data-update-progress]');
  panel.hidden = false;
  const failure = status === 'failed' && message ? `更新未完成：${message}` : null;
  paint(
    panel,
    progress(
      failure ?? STATUS_LABELS[status] ?? '正在处理更新',
      shown === null ? '' : `${shown}%`,
      shown ?? 0,
    ),
  );
  if (status === 'failed') {
    modal.dataset.updateMandatory = 'false';
    for (const close of findAll(modal, '[data-action="modal-close"]')) close.hidden = false;
  }

  /** @type {HTMLButtonElement} */
  const install = find(modal, '[data-action="install-update"]');
  install.disabled = status !== 'failed';
  install.textContent = BUTTON_LABELS[status] ?? BUTTON_LABELS.downloading;
}

/**
 * @param {string} label
 * @param {string} percentText
 * @param {number} percent
 */
function progress(label, percentText, percent) {
  return html`<div class="spread muted small"><span>${label}</span><span>${percentText}</span></div>
    ${progressBar(percent, { label })}`;
}
