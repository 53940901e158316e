import { delegate } from '../../lib/delegate.js';
import { errorDetails } from '../../lib/errors.js';
import { libraryUnavailable } from '../../study/library/notices.js';
import { resolveAudioTrainingItem } from './examples.js';
import { restoreAudioTrainingItems } from './restore-items.js';
import { itemsForScope, SCOPES } from './scopes.js';

/** @param {App} app */
export function installAudioTraining(app) {
  const store = LumaquillAudioTrainingProgress.create({
    ...app,
    indexedDB,
    onError(error) {
      const isConflict = errorDetails(error).code === '40001';
      app.toast(isConflict ? '训练进度已在其他设备更新，请重新进入后继续' : '训练进度同步暂不可用');
    },
  });
  /** @param {string} scope */
  const audioTrainingItemsForScope = (scope) => itemsForScope(app, scope);
  const controller = LumaquillAudioTrainingController.create({
    ...app,
    store,
    createScreen: LumaquillAudioTrainingUI.create,
    screenServices: screenServices(app),
    describeBook: () => describeBook(app),
    itemsForScope: audioTrainingItemsForScope,
    libraryNotice: () => !app.library.isReady() && libraryUnavailable(app.library.condition),
    restoreItems: (references, book) => restoreAudioTrainingItems(app, references, book),
    cacheItems: (items) => app.studyItems.cacheStudyItems(items, true),
    onStateChange: app.dock.sync,
  });
  app.listening = { ...controller, scopes: SCOPES, audioTrainingItemsForScope };
  app.dock.sources.listening = {
    summary: controller.listeningSummary,
    toggle: controller.toggle,
    close: controller.dispose,
  };

  app.screens.add('listening', controller.render, { contentClass: 'audio-training-route' });
  app.screens.add('audio-dictation', controller.render, { contentClass: 'audio-training-route' });
  routeInput(app, controller);
  followApp(app, controller);
  keepInStep(app, store);
}

/**
 * @param {App} app
 * @returns {import('./screens/index.js').ScreenServices}
 */
function screenServices(app) {
  return {
    adapter: app.speech.adapter,
    toast: app.toast,
    onLoginRequired: app.showGuestLoginPrompt,
    resolveItem: async (item, { mode }) => (mode === 'advanced' ? resolveAudioTrainingItem(app, item) : item),
    isFavorite: app.favorites.isFavorite,
    toggleFavorite: app.favorites.toggleFavorite,
    favoriteMore: app.favorites.showAddToOtherPersonalWordbook,
  };
}

/**
 * @param {App} app
 * @returns {AudioBook}
 */
function describeBook({ book, state, processedStudyDay }) {
  const own = book.ownBook();
  return {
    code: book.currentBookCode(),
    title: book.currentBookTitle(),
    contentType: state.library.contentType,
    userWordbookId: own?.wordbookId ?? null,
    revisionId: own?.revisionId ?? null,
    day: processedStudyDay(),
  };
}

/**
 * @param {App} app
 * @param {ReturnType<typeof LumaquillAudioTrainingController.create>} controller
 */
function routeInput({ dispatch, layers }, { shownScreen, retryRestore, discardCheckpoint, dismissSheet }) {
  dispatch.click.add(
    'audio-training',
    delegate({
      '[data-audio-action="retry-restore"]': retryRestore,
      '[data-audio-action="discard-checkpoint"]': discardCheckpoint,
    }),
  );
  dispatch.click.add('audio-training', (event) => shownScreen()?.handleClick(event));
  dispatch.submit.add('audio-training', (event) => shownScreen()?.handleSubmit(event));
  dispatch.input.add('audio-training', (event) => shownScreen()?.handleInput?.(event));
  dispatch.keydown.add('audio-training', (event) => shownScreen()?.handleKey?.(event));
  layers.dismiss.add('audio-sheet', dismissSheet);
}

/**
 * @param {App} app
 * @param {ReturnType<typeof LumaquillAudioTrainingController.create>} controller
 */
function followApp(app, controller) {
  app.on.beforeRender.add(controller.reconcile);
  app.on.hidden.add(controller.pause);
  app.on.accountReset.add(controller.reset);
  app.on.settingsReplaced.add(controller.syncAccent);
  app.preferences.changed.add(controller.syncAccent);
  app.libraryChanged.favorite.add(controller.refresh);
  app.wordDetails.changed.add(controller.refreshDetails);
  // The session's words may be those of a book that has just been deleted.
  app.sync.historyReset.add(controller.dispose);
}

/**
 * @param {App} app
 * @param {ReturnType<typeof LumaquillAudioTrainingProgress.create>} store
 */
function keepInStep(app, store) {
  app.session.refreshSteps.add('listening-progress', () => void (store.ready() || store.load()));
  app.on.online.add(() => (store.ready() ? store.flush() : store.load()));
  app.on.visible.add(store.flush);
  app.on.hidden.add(store.flush);
  app.sync.afterUpload.add('listening', store.flush);
  app.on.accountDeleted.add(store.clearOwner);
}
