import { delay } from '../../lib/async.js';
import { warn } from '../../lib/errors.js';
import { yieldStudyFeedbackFrame } from '../background.js';
import { startAtHome } from '../routes/trail.js';

/**
 * Starts the page, once every area is installed. Whatever fails, something is painted.
 * @param {App} app
 */
export async function boot(app) {
  try {
    restoreSession(app);
    app.on.started.emit();
    installLifecycle(app);
    await bootstrapApplication(app);
  } catch (error) {
    console.warn('Application startup failed', error);
    app.startup.cancel(error);
    app.session.authLoading = false;
    app.render();
  }
}

/** @param {App} app */
function restoreSession(app) {
  app.session.reconcileStartupAccount();
  if (!app.hasSession()) app.state.cloudProfile = null;
  app.studyDay.processCurrentStudyDay();
  app.studyDay.scheduleStudyDayBoundaryRefresh();
  app.on.settingsReplaced.emit();
  app.startup.mark('local_session_ready');

  // An account's state is saved after its hydration: saving now would make this half of it look the newer.
  if (!app.learning.learningStoreOwnerId()) app.saveState();
  if (app.state.homeSnapshot.updatedAt) app.startup.mark('home_snapshot_ready');
  app
    .openContentDatabase()
    .then(() => app.startup.mark('local_db_ready'), warn('Content database unavailable'));
}

/** @param {App} app */
function installLifecycle({ on }) {
  window.addEventListener('online', () => on.online.emit());
  document.addEventListener('visibilitychange', () => (document.hidden ? on.hidden : on.visible).emit());
}

/** @param {App} app */
async function bootstrapApplication(app) {
  const hasAccount = app.hasSession() && !app.isGuestMode();
  app.session.authLoading = hasAccount && !app.state.cloudProfile;
  const favoritesRestored = Promise.resolve(hasAccount && app.startup.restoreFavorites?.()).catch(
    warn('Favorite cache restore failed'),
  );

  // A new page never reopens the route that the last one was on.
  startAtHome(app.state);
  app.positions.forget();
  app.history.install();

  const activation = app.startup.hasCachedFrame?.() ? app.startup.activate(favoritesRestored) : null;
  if (activation) {
    app.render();
    await yieldStudyFeedbackFrame();
    app.startup.mark('cached_home_frame');
    // Last time's home page is the first screen, drawn from local storage alone: it answers now, and the
    // learner's records, however many, are read behind it.
    await markInteractive(app);
  }

  try {
    if (hasAccount) await app.learning.hydrateLocalLearningState();
  } catch (error) {
    console.warn('Web learning state hydration failed', error);
    activation?.complete(error);
    if (activation?.request) app.toast('本机记录读取失败，请重试');
  }
  await favoritesRestored;

  app.on.localStateReady.emit();
  activation?.complete();
  app.render();
  app.preload.afterStartup();
  if (!activation) await markInteractive(app);
  await finishStartup(app);
}

/** @param {App} app */
async function markInteractive(app) {
  await new Promise(requestAnimationFrame);
  app.startup.mark('first_frame', { publish: true });
  await new Promise(requestAnimationFrame);
  app.startup.mark('first_interactive', { publish: true });
}

/** @param {App} app */
async function finishStartup(app) {
  app.saveState();
  await delay(0);
  await app.learning.hydrateLocalLearningState().catch(warn('Local learning state hydration failed'));
  (await app.on.interactive.settle()).forEach(warn('Start-up work failed'));
  await app.session.refreshCloudProfileIfNeeded({ forceRequest: true });
}
