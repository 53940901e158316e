// The article library, the built-in books and the pages on which they are read.
import { delegate } from '../../lib/delegate.js';
import { errorMessage } from '../../lib/errors.js';
import { openChapterPicker, replacesText } from './chapter-picker.js';
import { openComposer } from './composer.js';
import { confirmInSheet } from './confirm.js';
import { createReadingMark } from './reading-mark.js';
import { createScreens } from './screens.js';
import { createLoader, createShelf } from './shelf.js';
import { createTranslations } from './translations.js';
import { createWhereabouts, FAVORITES_TAB } from './whereabouts.js';

export { translationChunks, translationSource } from '../translation/chunks.js';
export { importPrompt } from './import-prompt.js';

/**
 * @typedef {Pick<App, 'root' | 'getState' | 'saveState' | 'getOwnerId' | 'isGuestMode' | 'fence' | 'render'
 *   | 'navigateTo' | 'toast' | 'showGuestLoginPrompt'>} Shell
 *
 * @typedef {object} Collaborators
 * @property {ReturnType<typeof LumaquillArticleReadingProgress.create>} readingProgress
 * @property {ReturnType<typeof LumaquillReaderBooks.create>} books
 * @property {(services: import('../reader/translation-sheet.js').SentenceServices) => ReturnType<typeof LumaquillArticleReader.create>} createReader
 * @property {import('../../backend/client/index.js').Cloud['translateArticle']} translateArticle
 * @property {(ownerId: string, articleId: string, favorite: boolean) => void} onFavoriteChanged
 * @property {() => import('../../lib/html.js').Content} favoriteLibraryTabs
 */

/**
 * @param {Shell} shell
 * @param {Collaborators & Omit<import('./composer.js').ComposerParts, 'onSaved'>} options
 */
export function create(shell, options) {
  const { root, getState, getOwnerId, fence, toast } = shell;
  const { library, readingProgress, books, translateArticle } = options;

  const whereabouts = createWhereabouts(shell);
  const shelf = createShelf({ library, getOwnerId, onLoaded: renderIfShown });
  const catalogue = createLoader(books.list, renderIfShown);
  const openBook = createLoader(books.get, renderIfShown);
  const mark = createReadingMark({ readingProgress, getOwnerId, onChange: () => screens.repaintMark() });
  const translations = createTranslations({
    ...options,
    getOwnerId,
    fence,
    toast,
    onSaved: shelf.put,
    onProgress: () => screens.repaintActions(),
    onTranslated: (passage) => shownPassage()?.id === passage.id && shell.render(),
  });
  const reader = options.createReader({
    translateSentence: translateArticle,
    onSentenceOperation: translations.storeSentence,
    onSentenceTranslated: translations.storeSentence,
  });
  const screens = createScreens({
    ...options,
    root,
    getState,
    getOwnerId,
    shelf,
    catalogue,
    openBook,
    mark,
    translations,
    reader,
  });

  function isShown() {
    const { route, ui } = getState();
    if (route === 'favorites') return ui.favoriteLibraryTab === FAVORITES_TAB;
    return route === 'article-library' || route === 'article-detail';
  }

  function renderIfShown() {
    if (isShown()) shell.render();
  }

  /** @returns {Passage | undefined} */
  function shownPassage() {
    const place = screens.shown();
    return place?.work.passages[place.index];
  }

  function load(force = false) {
    if (getOwnerId() && (force || shelf.current().status === 'idle')) mark.syncReadingProgress();
    return shelf.load(force);
  }

  /** @param {string} articleId */
  function openArticle(articleId) {
    if (!shelf.find(articleId)) load(true);
    whereabouts.open({ articleId });
  }

  function importArticle() {
    if (shell.isGuestMode()) return shell.showGuestLoginPrompt();
    /** @param {ArticleRecord} article */
    const onSaved = (article) => {
      openArticle(article.id);
      toast('文章已保存到本机');
    };
    return openComposer({ ...options, getOwnerId, fence, toast, onSaved });
  }

  /** Translates what is on show, after asking which chapters. */
  function translate() {
    const work = screens.shown()?.work;
    if (!work) return;
    /** @param {Passage[]} passages */
    const start = (passages) => translations.translate(work.key, passages);
    if (work.hasChapters) openChapterPicker(work, shownPassage(), start);
    else if (!replacesText(work.passages[0])) start(work.passages);
    else {
      const question = {
        title: '重新翻译这篇文章',
        text: '现有的译文将被新的 AI 译文替换。',
        label: '重新翻译',
      };
      confirmInSheet({ ...question, variant: 'primary' }, () => start(work.passages));
    }
  }

  /** @param {string} articleId */
  async function toggleFavorite(articleId) {
    const [ownerId, isCurrent] = [getOwnerId(), fence()];
    try {
      const article = await library.toggleFavorite(ownerId, articleId);
      if (!isCurrent()) return;
      options.onFavoriteChanged(ownerId, articleId, article.favorite);
      toast(article.favorite ? '文章已收藏' : '已取消文章收藏');
      await shelf.load(true);
    } catch (error) {
      if (isCurrent()) toast(`收藏失败：${errorMessage(error, '请重试')}`);
    }
  }

  /** @param {string} articleId */
  function askToDelete(articleId) {
    const title = `删除“${shelf.find(articleId)?.title}”`;
    const text = '这篇文章只保存在本机，删除后无法恢复。';
    confirmInSheet({ title, text, label: '删除', variant: 'destructive' }, () => remove(articleId));
  }

  /** @param {string} articleId */
  async function remove(articleId) {
    const isCurrent = fence();
    translations.abort(`article:${articleId}`);
    try {
      await library.remove(getOwnerId(), articleId);
      if (!isCurrent()) return;
      const wasShown = screens.shown()?.work.article?.id === articleId;
      const reloaded = shelf.load(true);
      if (wasShown) whereabouts.openLibrary();
      await reloaded;
      toast('文章已从本机删除');
    } catch (error) {
      if (isCurrent()) toast(`删除失败：${errorMessage(error, '请重试')}`);
    }
  }

  /** @param {HTMLElement} tab */
  function chooseFilter({ dataset }) {
    getState().ui.articleFilter = String(dataset.articleFilter);
    shell.saveState();
    shell.render();
  }

  function retryBooks() {
    catalogue.forget();
    openBook.forget();
    shell.render();
  }

  const handlePageClick = delegate({
    '[data-action="open-article-library"]': whereabouts.openLibrary,
    '[data-action="article-import"]': importArticle,
    '[data-action="article-translate"]': translate,
    '[data-action="article-mark-read"]': mark.complete,
    '[data-action="article-retry"]': () => load(true),
    '[data-action="article-retry-books"]': retryBooks,
    '[data-article-filter]': chooseFilter,
    '[data-article-open]': ({ dataset }) => openArticle(dataset.articleOpen),
    '[data-reader-book]': ({ dataset }) => whereabouts.open({ readerBookId: dataset.readerBook }),
    '[data-article-chapter]': ({ dataset }) => whereabouts.openChapter(dataset.articleChapter),
    '[data-article-favorite]': ({ dataset }) => toggleFavorite(dataset.articleFavorite),
    '[data-article-delete]': ({ dataset }) => askToDelete(dataset.articleDelete),
  });

  function handleBack() {
    if (getState().route !== 'article-detail') return false;
    return (
      reader.handleBack() || whereabouts.back(Boolean(screens.shown()?.work.hasChapters && shownPassage()))
    );
  }

  /** Before every paint. */
  function reconcile() {
    whereabouts.rememberScroll();
    if (getState().route !== 'article-detail') screens.leaveText();
    if (isShown()) load();
  }

  function reset() {
    readingProgress.reset();
    screens.leaveText();
    translations.reset();
    whereabouts.reset();
    shelf.reset();
  }

  return {
    load,
    openArticle,
    translate,
    renderLibrary: screens.renderLibrary,
    renderDetail: screens.renderDetail,
    handleClick: (/** @type {MouseEvent} */ event) => reader.handleClick(event) || handlePageClick(event),
    handleChange: reader.handleChange,
    handleBack,
    syncReadingProgress: mark.syncReadingProgress,
    reconcile,
    restoreScroll: () => whereabouts.restoreScroll(Boolean(screens.shown())),
    reset,
  };
}
