// What the app does as a desktop program: updates, installers, the daily reminder and the floating dock.
import { isOverlayOpen } from '../app/routes/layers.js';
import { DESKTOP_SYSTEM, shellPlugins } from '../lib/host.js';
import { listRow } from '../ui/index.js';
import { createInstallSheet } from './install-sheet.js';

/** @param {App} app */
export function installDesktop(app) {
  installUpdates(app);
  installInstallers(app);
  installReminder(app);
  installDock(app);
}

/** @param {App} app */
function installUpdates(app) {
  const { getState, saveState, toast } = app;
  const getUpdater = () => shellPlugins().updater;
  const updates = (app.updates = LumaquillAppUpdateController.create({
    getState,
    saveState,
    toast,
    getUpdater,
    isOverlayOpen,
    closeGlobalLookup: () => app.lookup.close(),
    cancelPrefetch: () => app.warmups.cancelPrefetch(),
  }));

  window.LumaquillOnDownloadProgress = updates.onDownloadProgress;
  app.dispatch.click.add('updates', updates.handleClick);
  app.on.started.add(() => updates.scheduleAutomaticUpdateCheck('startup'));
  app.on.signedIn.add(() => updates.scheduleAutomaticUpdateCheck('login', { force: true }));
  app.on.visible.add(() => updates.scheduleAutomaticUpdateCheck('foreground'));
  app.on.overlayClosed.add(updates.showDeferredUpdate);
  app.me.fill(
    'check-update',
    () =>
      getUpdater() &&
      listRow({
        icon: 'refresh',
        title: '检查更新',
        value: `V${updates.currentVersionName()}`,
        action: 'check-update',
      }),
  );
}

/** @param {App} app */
function installInstallers(app) {
  const { cloud, toast } = app;
  app.dispatch.click.add(
    'updates',
    createInstallSheet({ cloud, toast, webAddress: LUMAQUILL_SUPABASE.pwaUrl }),
  );
  app.me.fill('install', () =>
    listRow({
      icon: 'download',
      title: '安装方式',
      subtitle: `下载 ${DESKTOP_SYSTEM} 电脑版安装包`,
      action: 'install-options',
    }),
  );
}

/** @param {App} app */
function installReminder(app) {
  const { root, toast, render } = app;
  const { notification } = shellPlugins();
  if (!notification) return;
  const reminder = (app.reminder = LumaquillStudyReminderController.create({
    root,
    toast,
    render,
    notification,
    storage: localStorage,
    getOwnerId: app.learning.learningStoreOwnerId,
    todayTask: () => (app.library.isReady() ? app.plan.todayTaskMetrics() : null),
  }));

  const schedule = reminder.scheduleBrowserDailyReminder;
  for (const signal of [app.on.started, app.on.visible, app.on.profileStored]) signal.add(schedule);
  for (const type of ['pageshow', 'focus']) window.addEventListener(type, schedule);
  app.screens.add('study-reminder', reminder.renderStudyReminder);
  app.dispatch.submit.add('reminder', reminder.handleSubmit);
  app.me.fill('study-reminder', () =>
    listRow({
      icon: 'bell',
      title: '背单词提醒',
      subtitle: '澜羽打开时按时提醒',
      value: reminder.summary(),
      route: 'study-reminder',
    }),
  );
}

/** @param {App} app */
function installDock(app) {
  const { getState, getOwnerId, navigateTo, saveState } = app;
  const dock = (app.dock = LumaquillFloatingSessionDock.create({
    getState,
    getOwnerId,
    navigateTo,
    saveState,
  }));
  app.on.afterRender.add(dock.sync);
  app.on.accountReset.add(dock.reset);
  app.dispatch.click.add('floating-dock', dock.handleClick);
  document.addEventListener('pointerdown', dock.pointerDown);
  document.addEventListener('pointermove', dock.pointerMove, { passive: false });
  document.addEventListener('pointerup', dock.pointerUp);
  document.addEventListener('pointercancel', dock.pointerCancel);
  window.addEventListener('resize', dock.applyPosition);
}
