import { Signal } from '../app/hooks.js';
import { FAVORITES_TAB } from './pages/whereabouts.js';

const MIB = 1024 * 1024;
const LIMITS = Object.freeze({ maxTxtBytes: 30 * MIB, maxPdfBytes: 100 * MIB, maxTextChars: -1 });

/** @param {App} app */
export function installArticles(app) {
  const library = LumaquillArticleLibrary.create({ indexedDB, crypto, now: Date.now });
  const changed = new Signal();

  function toolIdentity() {
    const identity = app.getSessionIdentity();
    const signedIn = !app.isGuestMode() && app.hasSession() && Boolean(identity.userId);
    return signedIn && identity.userId === app.getOwnerId() ? identity : null;
  }

  function createService(isActive = () => true) {
    return LumaquillArticleImportService.create({
      library,
      crypto,
      parseImport: LumaquillArticleImportChapters.parseImport,
      getLimits: () => LIMITS,
      getIdentity: toolIdentity,
      isCurrent: (identity) => isActive() && app.isSessionIdentityCurrent(identity),
      onSaved: () => changed.emit(),
    });
  }

  /** @type {Articles['favoriteChanged']} */
  const favoriteChanged = new Signal();
  const pages = createPages(app, library, favoriteChanged);
  installPages(app, pages);
  changed.add(() => pages.load(true));
  app.on.accountDeleted.add(library.clearOwner);

  const open = pages.openArticle;
  app.articles = { library, limits: LIMITS, toolIdentity, createService, changed, favoriteChanged, open };
}

/**
 * @param {App} app
 * @param {ArticleLibrary} library
 * @param {Articles['favoriteChanged']} favoriteChanged
 */
function createPages(app, library, favoriteChanged) {
  const readingProgress = LumaquillArticleReadingProgress.create({ cloud: app.cloud, indexedDB });
  app.on.accountDeleted.add(readingProgress.clearOwner);
  return LumaquillArticleLibraryUI.create(app, {
    library,
    readingProgress,
    books: LumaquillReaderBooks,
    readArticleFile: (file) => LumaquillArticleFileImport.read(file, { limits: LIMITS }),
    parseImport: LumaquillArticleImportChapters.parseImport,
    translateArticle: app.cloud.translateArticle,
    createReader: (services) => LumaquillArticleReader.create({ ...readerServices(app), ...services }),
    onFavoriteChanged: (...change) => favoriteChanged.emit(...change),
    favoriteLibraryTabs: app.favoriteTabs.favoriteLibraryTabs,
  });
}

/**
 * @param {App} app
 * @returns {import('./reader/reader.js').ReaderServices}
 */
function readerServices(app) {
  /** @param {Partial<Settings>} change These stay on the device, so nothing is uploaded. */
  const keep = (change) => {
    Object.assign(app.state.settings, change);
    app.saveState();
  };
  return {
    root: app.root,
    notify: app.toast,
    lookupWord: (_, element) => app.lookup.lookupWord(element),
    speechAdapter: app.speech.adapter,
    beginSpeech: app.speech.begin,
    getSpeechSettings: () => app.state.settings,
    onSpeechRateChanged: (articleReadingRate) => keep({ articleReadingRate }),
    onFontScaleChanged: (articleReadingFontScale) => keep({ articleReadingFontScale }),
  };
}

/**
 * @param {App} app
 * @param {ReturnType<typeof createPages>} pages
 */
function installPages({ screens, dispatch, navigation, on, favoriteTabs, getState }, pages) {
  screens.add('article-library', pages.renderLibrary);
  // Nothing on an open chapter comes from a background refresh.
  screens.add('article-detail', pages.renderDetail, { refresh: () => true });
  favoriteTabs.others.push({ value: FAVORITES_TAB, label: '文章', paint: () => pages.renderLibrary(false) });

  dispatch.click.add('article-library', pages.handleClick);
  dispatch.change.add('article-library', pages.handleChange);
  navigation.back.add('article-library', pages.handleBack);
  navigation.parents.set('article-library', () => getState().ui.articleLibraryOrigin);

  on.beforeRender.add(pages.reconcile);
  on.afterRender.add(pages.restoreScroll);
  on.accountReset.add(pages.reset);
  for (const signal of [on.profileRefreshed, on.online, on.visible]) signal.add(pages.syncReadingProgress);
}
