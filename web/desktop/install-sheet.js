import { delegate } from '../lib/delegate.js';
import { find } from '../lib/dom.js';
import { errorMessage } from '../lib/errors.js';
import { DESKTOP_SYSTEM, invoke, listen } from '../lib/host.js';
import { html, paint } from '../lib/html.js';
import { closeOwnedModal, isOwnedModalCurrent, modalOwnedBy, openModal } from '../lib/modal.js';
import { listGroup, listRow, sheet } from '../ui/index.js';

/**
 * @typedef {{ downloadUrl: string, versionName?: string } | null} Installer
 * @typedef {{ filename: string, folder: string }} DownloadInstallArtifactResult the name tried first
 * @typedef {{ status: 'completed' | 'failed', filename: string, path: string, bytes: number, message: string }} InstallDownloadEvent
 */

/** This program's own first. The desktop build is known as `windows` to the services on every system. */
const INSTALLERS = {
  windows: {
    badge: DESKTOP_SYSTEM.toUpperCase(),
    title: `电脑 ${DESKTOP_SYSTEM} 版`,
    subtitle: `下载 ${DESKTOP_SYSTEM} 安装包`,
  },
  android: { badge: 'APK', title: '安卓 APK', subtitle: '下载安卓安装包' },
};
/** How a host without the download command refuses it. */
const UNKNOWN_COMMAND =
  /unknown command|command.*not found|not found.*download_install_artifact|^not found$/is;

/**
 * The sheet that offers the app for other devices: this program's installer, and a phone's installer or
 * the web version only where one is published, as nothing else could be installed or opened from here.
 * @param {Pick<App, 'cloud' | 'toast'> & { webAddress: string }} options
 */
export function createInstallSheet({ cloud, toast, webAddress }) {
  /** @type {Promise<unknown> | null} */
  let listening = null;

  async function show() {
    const modal = openModal(
      sheet({ title: '安装方式' }, html`<div class="stack" data-installers>${options(webAddress)}</div>`),
    );
    const [windows, android] = await Promise.all(
      Object.keys(INSTALLERS).map((platform) => cloud.getReleaseDownload(platform).catch(() => null)),
    );
    if (isOwnedModalCurrent(modal))
      paint(find(modal, '[data-installers]'), options(webAddress, { windows, android }));
  }

  /** An event that nobody listens for is lost, so this comes before the download starts. */
  function listenForDownloads() {
    return (listening ??= listen('lumaquill://install-download', (event) => {
      /** @type {InstallDownloadEvent} */
      const payload = event.payload;
      const saved = payload.status === 'completed';
      toast(
        saved
          ? `已保存到「下载」文件夹：${payload.filename}`
          : `下载失败：${payload.message || '请稍后重试'}`,
      );
    }).catch((error) => {
      listening = null;
      throw error;
    }));
  }

  /** @param {HTMLButtonElement} option */
  async function openInstallDownload(option) {
    const { installPlatform: platform = '', version } = option.dataset;
    const url = option.dataset.url?.trim();
    if (!url || !Object.hasOwn(INSTALLERS, platform)) return toast('下载地址暂不可用，请稍后重试');

    option.disabled = true;
    try {
      await listenForDownloads();
      await invoke('download_install_artifact', { url, platform, version }).then(
        (/** @type {DownloadInstallArtifactResult | null} */ started) =>
          toast(`已开始下载 ${started?.filename || '安装包'}，完成后保存在「下载」文件夹`),
        (error) =>
          UNKNOWN_COMMAND.test(errorMessage(error))
            ? invoke('open_install_url', { url })
            : Promise.reject(error),
      );
      closeOwnedModal(modalOwnedBy(option));
    } catch (error) {
      toast(`无法打开下载地址：${errorMessage(error, '请稍后重试')}`);
    } finally {
      option.disabled = false;
    }
  }

  const openWebVersion = () =>
    invoke('open_install_url', { url: webAddress }).catch((error) =>
      toast(`无法打开网页版：${errorMessage(error, '请稍后重试')}`),
    );

  return delegate({
    '[data-action="install-options"]': show,
    '[data-action="open-web-version"]': openWebVersion,
    '[data-install-platform]': openInstallDownload,
  });
}

/**
 * @param {string} webAddress
 * @param {Record<keyof typeof INSTALLERS, Installer>} [releases] missing while they are being read
 */
function options(webAddress, releases) {
  const available = releases && (releases.android || releases.windows);
  const outcome = available ? '选择一种方式安装或打开澜羽。' : '安装包暂时不可用，请稍后重试。';
  const web =
    webAddress &&
    listRow({
      leading: kindBadge('WEB'),
      title: '网页版',
      subtitle: webAddress,
      action: 'open-web-version',
    });
  const phone = releases?.android && installerRow('android', releases.android);
  return html`${listGroup({}, installerRow('windows', releases?.windows), phone, web)}
    <p class="muted small" role="status">${releases ? outcome : '正在读取最新安装包地址…'}</p>`;
}

/**
 * @param {keyof typeof INSTALLERS} platform
 * @param {Installer | undefined} release
 */
function installerRow(platform, release) {
  const { badge, title, subtitle } = INSTALLERS[platform];
  const version = release?.versionName;
  const absent = release === undefined ? '读取中…' : '暂不可用';
  return listRow({
    leading: kindBadge(badge),
    title,
    subtitle,
    value: release ? (version ? `V${version}` : '下载') : absent,
    clickable: true,
    disabled: !release,
    attrs: {
      'data-install-platform': platform,
      'data-url': release?.downloadUrl,
      'data-version': version || 'new',
    },
  });
}

/** @param {string} text */
function kindBadge(text) {
  return html`<span class="install-kind" aria-hidden="true">${text}</span>`;
}
