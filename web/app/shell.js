import { find } from '../lib/dom.js';
import { createBackgroundWork } from './background.js';
import { createPreload } from './boot/preload.js';
import { createStartup } from './boot/startup.js';
import { createDispatchers } from './input/dispatchers.js';
import { installKeyboardLayout } from './input/keyboard-layout.js';
import { installShellControls } from './input/shell-controls.js';
import { exportLearningRecords } from './learning/export.js';
import { createLocalLearning } from './learning/local-learning.js';
import { createChrome } from './routes/chrome.js';
import { createHistoryGuard } from './routes/history-guard.js';
import { createLayers } from './routes/layers.js';
import { createNavigation } from './routes/navigation.js';
import { createPositions } from './routes/positions.js';
import { createScreens } from './routes/screens.js';
import { showGuestLoginPrompt } from './session/guest-prompt.js';
import { createSession } from './session/session.js';
import { createSignals } from './signals.js';
import { createContentDatabase } from './state/content-database.js';
import { createPersistence } from './state/persistence.js';
import { loadState } from './state/restore.js';
import { stateServices } from './state/services.js';
import { createStudyDay } from './study-day.js';
import { createToast } from './toast.js';

/**
 * The app without any area: state, session, routes and dispatchers.
 * @param {number} epoch when the shell's script started
 */
export function createShell(epoch) {
  const { normalizeProgress } = LumaquillLearningEngine;
  const contentDatabase = createContentDatabase(window.indexedDB);
  const app = /** @type {App} */ ({
    state: loadState(localStorage, normalizeProgress),
    root: find(document, '#content'),
    cloud: new LumaquillSupabaseClient(window.LUMAQUILL_SUPABASE ?? {}),
    on: createSignals(),
    openContentDatabase: contentDatabase.openContentDatabase,
  });
  Object.assign(app, stateServices(app));
  Object.assign(app, windowServices(app));
  app.on.accountDeleted.add(contentDatabase.clearOwner);

  app.dispatch = createDispatchers();
  app.startup = createStartup(app, epoch);
  app.persistence = createPersistence(app, localStorage);
  const store = LumaquillWebLearningStore.create({ indexedDB: window.indexedDB });
  app.learning = createLocalLearning(app, { store, normalizeProgress });
  app.studyDay = createStudyDay(app);
  app.session = createSession(app);
  app.preload = createPreload(app);

  app.navigation = createNavigation(app);
  app.screens = createScreens(app);
  app.layers = createLayers(app);
  app.chrome = createChrome(app);
  app.history = createHistoryGuard(app);
  app.positions = createPositions(app, LumaquillViewState);
  installShellControls(app);
  installKeyboardLayout(app);
  return app;
}

/**
 * @typedef {'render' | 'navigateTo' | 'goBack' | 'toast' | 'showGuestLoginPrompt' | 'yieldBackgroundWork'
 *   | 'exportLearningRecords'} WindowService
 */

/**
 * @param {App} app
 * @returns {Pick<ShellServices, WindowService>}
 */
function windowServices(app) {
  const { getOwnerId } = app;
  return {
    render: () => app.screens.render(),
    navigateTo: (route, options) => app.navigation.navigateTo(route, options),
    goBack: (source) => app.navigation.handleNavigationBack(source),
    toast: createToast(find(document, '#toast')),
    showGuestLoginPrompt,

    yieldBackgroundWork: createBackgroundWork({ getOwnerId, isCommitting: () => app.learning.committing }),
    exportLearningRecords: (button) => exportLearningRecords(app, button),
  };
}
