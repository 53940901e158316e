import { MINUTE_MS } from '../lib/dates.js';
import { delegate } from '../lib/delegate.js';
import { errorMessage } from '../lib/errors.js';
import { closeOwnedModal, currentModal, openModal } from '../lib/modal.js';
import { clamp } from '../lib/values.js';
import { APP_VERSION, versionCode } from '../lib/version.js';
import { showProgress, updateSheet } from './update-sheet.js';

/** @typedef {ReturnType<typeof desktopReleaseFromUpdate>} Release */

export { versionCode as versionCodeFromName };

const COOL_DOWN_MS = 5 * MINUTE_MS;
const STARTUP_DELAY_MS = 700;
const MAX_UPDATER_RETRIES = 8;
const FIRST_RETRY_MS = 250;
const LONGEST_RETRY_MS = 15_000;

/** @param {AvailableUpdate} update */
export function desktopReleaseFromUpdate(update) {
  const manifest = update.rawJson;
  const versionName = String(update.version || manifest.version).trim();
  const ownCode = Number(manifest.versionCode ?? manifest.version_code);
  const notes = update.body ?? manifest.notes ?? '';
  const lines = String(notes)
    .split('\n')
    .map((line) => line.trim());
  return {
    platform: 'windows',
    versionName,
    versionCode: ownCode > 0 ? ownCode : versionCode(versionName),
    title: String(manifest.title ?? '澜羽桌面版更新'),
    notes: /** @type {string[]} */ (Array.isArray(notes) ? notes : lines.filter(Boolean)),
    mandatory: manifest.mandatory === true,
    publishedAt: update.date ?? manifest.pub_date ?? null,
    /** False when this copy cannot verify, and so cannot install, any package. */
    installable: update.installable !== false,
    nativeUpdate: update,
  };
}

/**
 * A mandatory sheet holds the learner only while its update can still be installed: once an attempt has
 * failed, it lets them go on, and offers the next attempt beside that.
 * @param {HTMLElement} modal
 */
const isBinding = (modal) => modal.dataset.updateMandatory === 'true';

/**
 * Looks for a newer release, offers it, and follows its installation.
 * @param {Pick<App, 'getState' | 'saveState' | 'toast'> & {
 *   getUpdater: () => ShellScriptingObject['updater'],
 *   isOverlayOpen: () => boolean,
 *   closeGlobalLookup: () => void,
 *   cancelPrefetch: () => void,
 * }} options
 */
export function create({
  getState,
  saveState,
  toast,
  getUpdater,
  isOverlayOpen,
  closeGlobalLookup,
  cancelPrefetch,
}) {
  /** @type {{ release: Release, modal: HTMLElement } | null} */
  let shown = null;
  /** @type {Release | null} An optional release, waiting for another dialog to close. */
  let deferred = null;
  /** @type {Promise<void> | null} */
  let automaticCheck = null;
  let checkTimer = 0;
  let lastAutomaticCheckAt = 0;
  let updaterRetries = 0;
  let installing = false;
  /** What the updater last said is running; the page's own version until then. */
  let runningVersion = APP_VERSION;

  /**
   * @param {string} reason
   * @param {{ force?: boolean, delayMs?: number }} [options]
   */
  function scheduleAutomaticUpdateCheck(
    reason,
    { force = false, delayMs = reason === 'startup' ? STARTUP_DELAY_MS : 0 } = {},
  ) {
    if (checkTimer && !force) return;
    clearTimeout(checkTimer);
    checkTimer = setTimeout(() => {
      checkTimer = 0;
      runAutomaticUpdateCheck(reason, force);
    }, delayMs);
  }

  /**
   * @param {string} reason
   * @param {boolean} [force]
   */
  async function runAutomaticUpdateCheck(reason, force = false) {
    if (!getUpdater()) return scheduleDesktopUpdaterRetry(reason);
    updaterRetries = 0;
    if (!force && Date.now() - lastAutomaticCheckAt < COOL_DOWN_MS) return;
    lastAutomaticCheckAt = Date.now();
    await (automaticCheck ??= checkDesktopForUpdates(false)
      .catch((error) => console.warn(`自动更新检查失败（${reason}）`, error))
      .finally(() => (automaticCheck = null)));
  }

  /** @param {string} reason */
  function scheduleDesktopUpdaterRetry(reason) {
    if (updaterRetries >= MAX_UPDATER_RETRIES) return;
    const delayMs = Math.min(LONGEST_RETRY_MS, FIRST_RETRY_MS * 2 ** updaterRetries++);
    scheduleAutomaticUpdateCheck(reason, { force: true, delayMs });
  }

  /** The learner's own check, which always says how it went. */
  async function checkForUpdates() {
    if (!getUpdater()) return toast('桌面更新服务尚未就绪，请重启应用后重试');
    toast('正在检查更新...');
    await checkDesktopForUpdates(true).catch((error) =>
      toast(`检查更新失败：${errorMessage(error, '请稍后重试')}`),
    );
  }

  /** @param {boolean} interactive */
  async function checkDesktopForUpdates(interactive) {
    cancelPrefetch();
    const update = await getUpdater()?.check();
    const { ui } = getState();
    ui.updateCheckedAt = Date.now();
    saveState();
    if (!update) return interactive ? toast(`已是最新版本 ${runningVersion}`) : undefined;

    runningVersion = update.currentVersion?.trim() || runningVersion;
    const release = desktopReleaseFromUpdate(update);
    // A release that this copy cannot install binds nobody, however mandatory.
    const binding = release.mandatory && release.installable;
    const skipped = !interactive && !binding && release.versionCode === ui.skippedUpdateVersionCode;
    if (skipped) update.close();
    else showUpdateSheet(release);
  }

  /** @param {Release} release */
  function showUpdateSheet(release) {
    const sameAsShown = shown?.release.versionCode === release.versionCode && !release.mandatory;
    if (installing || (shown && isBinding(shown.modal)) || sameAsShown) {
      release.nativeUpdate.close();
      return;
    }
    if (deferred !== release) deferred?.nativeUpdate.close();
    deferred = !release.mandatory && isOverlayOpen() ? release : null;
    if (deferred) return;

    if (release.mandatory) closeGlobalLookup();
    const modal = openModal(updateSheet(release, runningVersion), {
      kind: 'update',
      onClose() {
        if (shown?.modal === modal) shown = null;
        // Another sheet has taken its place, but a mandatory update cannot be got rid of that way.
        if (isBinding(modal)) showUpdateSheet(release);
        else release.nativeUpdate.close();
      },
    });
    Object.assign(modal.dataset, {
      updateVersion: release.versionName,
      updateMandatory: String(release.mandatory && release.installable),
    });
    shown = { release, modal };
  }

  function skip() {
    if (!shown) return;
    const { versionCode: code, versionName } = shown.release;
    const { ui } = getState();
    if (code > versionCode(runningVersion)) ui.skippedUpdateVersionCode = code;
    ui.updateCheckedAt = Date.now();
    saveState();
    closeOwnedModal(shown.modal);
    toast(`已跳过${versionName && ` V${versionName}`}，发现后续版本仍会提示`);
  }

  async function downloadAndInstallDesktopUpdate() {
    if (!shown || installing) return;
    const { release } = shown;
    const { ui } = getState();
    if (ui.skippedUpdateVersionCode === release.versionCode) {
      ui.skippedUpdateVersionCode = 0;
      saveState();
    }

    let [received, total] = [0, 0];
    installing = true;
    onDownloadProgress('queued');
    try {
      await release.nativeUpdate.downloadAndInstall(({ event, data }) => {
        if (event === 'Started') [received, total] = [0, data.contentLength ?? 0];
        received += data.chunkLength ?? 0;
        onDownloadProgress(
          event === 'Finished' ? 'complete' : 'downloading',
          (received / total) * 100,
          received,
          total,
        );
      });
      toast('更新已安装，应用即将重启');
    } catch (error) {
      const reason = errorMessage(error, '请稍后重试');
      onDownloadProgress('failed', 0, 0, 0, reason);
      toast(`无法启动更新：${reason}`);
    } finally {
      installing = false;
    }
  }

  /**
   * @param {import('./update-sheet.js').DownloadStatus} status
   * @param {number} [percent]
   * @param {number} [_downloaded]
   * @param {number} [total]
   * @param {string} [message] why it failed
   */
  function onDownloadProgress(status, percent = 0, _downloaded = 0, total = 0, message = '') {
    if (shown?.modal === currentModal())
      showProgress(shown.modal, status, total > 0 ? clamp(Math.round(percent), 0, 100) : null, message);
  }

  return Object.freeze({
    currentVersionName: () => runningVersion,
    currentVersionCode: () => versionCode(runningVersion),
    scheduleAutomaticUpdateCheck,
    runAutomaticUpdateCheck,
    checkForUpdates,
    onDownloadProgress,
    showDeferredUpdate: () => deferred && !isOverlayOpen() && showUpdateSheet(deferred),
    handleClick: delegate({
      '[data-action="check-update"]': checkForUpdates,
      '[data-action="skip-update"]': skip,
      '[data-action="install-update"]': downloadAndInstallDesktopUpdate,
    }),
  });
}
