import { Signal } from '../../app/hooks.js';
import { isOffline } from '../../lib/connectivity.js';
import { delegate } from '../../lib/delegate.js';
import { isEditable } from '../../lib/dom.js';
import { warn } from '../../lib/errors.js';
import { currentModal } from '../../lib/modal.js';
import { lazy } from '../../lib/values.js';
import { phraseStudyItemFromRow, wordStudyItemFromRow } from '../../study/library/rows.js';

/** @import { DictionarySearch } from '../search/dictionary-search.js' */
/** @import { ResultController } from '../search/result-controller.js' */
/** @typedef {DictionarySearch & ResultController} Dictionary */

/**
 * @typedef {object} LookupControls
 * @property {(query?: string, options?: { quiet?: boolean }) => boolean} open says so when it cannot, unless quiet
 * @property {() => void} close
 * @property {Signal} favoritesWanted a word outside every book is on show, and only the favourites know its star
 * @property {(button: HTMLElement) => Promise<void>} lookupWord for a reader: offers an AI translation too
 */

const PACK_REFRESH_DELAY_MS = 1100;

/** @param {App} app */
export function installLookup(app) {
  const dictionary = { ...createSearch(app), ...createResults(app, () => overlay.suspend()) };
  const overlay = installOverlay(app, dictionary);
  const examples = installExampleLookup(app, dictionary);

  /** @type {LookupControls['open']} */
  function open(query = '', { quiet = false } = {}) {
    const opened = Boolean(app.getProfile()) && overlay.open(query, { force: true });
    if (!opened && !quiet) app.toast('查词暂时不可用，请稍后重试');
    return opened;
  }

  app.lookup = {
    ...dictionary,
    open,
    close: overlay.close,
    favoritesWanted: new Signal(),
    lookupWord: (button) => examples().showExampleWordLookup(button, { allowAiTranslation: true }),
  };
  installOpeners(app);

  const refreshSearchPackSilently = () =>
    isOffline() || LumaquillSearchPack.install().catch(warn('Search pack refresh failed'));
  app.on.started.add(() => setTimeout(refreshSearchPackSilently, PACK_REFRESH_DELAY_MS));
  app.on.online.add(refreshSearchPackSilently);
}

/** @param {App} app */
function createSearch(app) {
  return LumaquillDictionarySearch.create({
    getWords: app.book.words,
    currentBookTitle: app.book.currentBookTitle,
    searchPack: LumaquillSearchPack,
    rareMeanings: LumaquillRareMeanings,
    fetchAsset: (name, init) => fetch(`/${name}`, init),
    searchDictionary: app.cloud.searchDictionary,
    warn: console.warn,
  });
}

/**
 * @param {App} app
 * @param {() => (() => void) | undefined} suspendOverlay
 */
function createResults(app, suspendOverlay) {
  return LumaquillDictionaryResultController.create({
    getState: app.getState,
    getOwnerId: app.getOwnerId,
    getWords: app.book.words,
    cloud: app.cloud,
    wordStudyItemFromRow,
    phraseStudyItemFromRow,
    currentStudyContentByIdentity: app.studyItems.currentStudyContentByIdentity,
    searchPack: LumaquillSearchPack,
    rareMeanings: LumaquillRareMeanings,
    isMandatoryUpdateVisible: () => currentModal()?.dataset.updateMandatory === 'true',
    loadPrivateFavorites: () => app.lookup.favoritesWanted.settle(),
    openQuickStudy(item, originRoute) {
      const reopen = suspendOverlay();
      app.study.openQuickStudy(item, originRoute, { reopen, fromLookup: Boolean(reopen) });
      // While an answer is being saved, no preview opens.
      if (!app.study.isLookupPreview()) reopen?.();
    },
  });
}

/**
 * @param {App} app
 * @param {Dictionary} dictionary
 */
function installOverlay(app, dictionary) {
  const isBusy = () => app.session.authLoading || app.startup.isPending() || currentModal();
  const overlay = LumaquillGlobalLookup.install({
    root: app.root,
    getOwnerId: () => app.getOwnerId() || 'guest',
    canOpen: () => Boolean(app.getProfile()) && !isBusy() && !document.querySelector('.keyboard-open'),
    onSearch: dictionary.searchGlobalDictionary,
    onOpen: dictionary.openGlobalDictionaryResult,
  });
  app.layers.closers.set('globalLookup', () => {
    overlay.close();
    if (app.study.isLookupPreview()) app.study.leaveStudyPreview();
  });
  app.on.accountReset.add(overlay.close);
  return overlay;
}

/**
 * @param {App} app
 * @param {Dictionary} dictionary
 */
function installExampleLookup(app, dictionary) {
  const { cloud, fence, wordDetails, getSessionIdentity, isSessionIdentityCurrent, isGuestMode } = app;
  const examples = lazy(() =>
    LumaquillExampleLookupController.create({
      ...dictionary,
      cloud,
      fence,
      wordDetails,
      getSessionIdentity,
      isSessionIdentityCurrent,
      isGuestMode,
      showGuestLoginPrompt: app.showGuestLoginPrompt,
      searchPack: LumaquillSearchPack,
      getCurrentItem: () => (app.state.route === 'study' ? app.study.currentItem() : null),
      openDetail: (item, reopen) => app.study.openQuickStudy(item, app.state.route, { reopen }),
    }),
  );
  app.dispatch.click.add(
    'example-lookup',
    delegate({ '[data-example-word]': (button) => examples().showExampleWordLookup(button) }),
  );
  app.on.accountReset.add(() => examples().closeExampleWordLookup());
  return examples;
}

/** @param {App} app */
function installOpeners(app) {
  app.dispatch.click.add(
    'global-lookup',
    delegate({
      '[data-action="open-global-lookup"]': () => app.lookup.open(),
      '[data-action="quick-lookup"]': app.quickList.onItem((item) => app.lookup.open(item.word)),
    }),
  );
  app.dispatch.keydown.add('open-lookup', (event) => {
    if (!(event.ctrlKey || event.metaKey) || event.key.toLowerCase() !== 'k') return false;
    if (isEditable(event.target) || !app.getProfile() || currentModal()) return true;
    event.preventDefault();
    const verdict = app.startup.waitForStartupClick(document.getElementById('desktopSearchButton'));
    return Promise.resolve(verdict).then((proceed) => proceed && app.lookup.open());
  });
}
