// Paints the two routes from the shelf, and keeps the small parts of an open chapter up to date.
import { paint } from '../../lib/html.js';
import { oneOf } from '../../lib/values.js';
import { button, emptyState, loadingState, page } from '../../ui/index.js';
import { contentsPage, readingPage, workActions } from './detail-view.js';
import { createTitleFitter } from './fit-title.js';
import { bookFailure, libraryFailure, libraryPage } from './library-view.js';
import { workOfArticle, workOfBook } from './works.js';

/** @import { Content } from '../../lib/html.js' */
/** @import { createLoader } from './shelf.js' */

/**
 * @typedef {object} ScreenParts
 * @property {ReturnType<typeof import('./shelf.js').createShelf>} shelf
 * @property {ReturnType<typeof createLoader<BookEntry[]>>} catalogue
 * @property {ReturnType<typeof createLoader<ReaderBook>>} openBook
 * @property {ReturnType<typeof import('./reading-mark.js').createReadingMark>} mark
 * @property {ReturnType<typeof import('./translations.js').createTranslations>} translations
 * @property {ReturnType<typeof LumaquillArticleReader.create>} reader
 * @property {() => Content} favoriteLibraryTabs
 */

/** @param {Pick<App, 'root' | 'getState' | 'getOwnerId'> & ScreenParts} options */
export function createScreens(options) {
  const { root, getState, getOwnerId, shelf, catalogue, openBook, mark, translations, reader } = options;
  const keepFitted = createTitleFitter();

  /**
   * What the article route shows, once it is there. The index is -1 on a contents list.
   * @returns {{ work: Work, index: number } | null}
   */
  function shown() {
    const { route, ui } = getState();
    const work = route === 'article-detail' && workAt(ui);
    if (!work) return null;
    const chapterId = work.book ? ui.readerChapterId : ui.articleChapterId;
    return {
      work,
      index: work.hasChapters ? work.passages.findIndex((each) => each.chapterId === chapterId) : 0,
    };
  }

  /** @param {UiState} ui */
  function workAt({ readerBookId, articleId }) {
    if (readerBookId) {
      const book = openBook.view(readerBookId).value;
      return book && workOfBook(book, getOwnerId(), shelf.find);
    }
    const article = shelf.find(articleId);
    return article && workOfArticle(article);
  }

  function renderLibrary(standalone = true) {
    const filter = oneOf(getState().ui.articleFilter, ['classics', 'favorites'], 'all');
    const model = {
      ...shelf.current(),
      filter,
      catalogue: filter === 'classics' ? catalogue.view() : undefined,
    };
    paint(root, libraryPage(model, !standalone && options.favoriteLibraryTabs()));
  }

  function renderDetail() {
    const place = shown();
    if (!place || place.index < 0) leaveText();
    paint(root, place ? detailPage(place.work, place.index) : page({}, absence()));
    keepFitted(root.querySelector('[data-fitted-title]'));
  }

  /**
   * @param {Work} work
   * @param {number} index
   */
  function detailPage(work, index) {
    const actions = workActions(work, translations.jobOf(work.key));
    if (index < 0) return contentsPage(work, actions);
    mark.follow(work, index);
    const text = reader.markup(work.passages[index]);
    return readingPage(work, index, {
      text,
      controls: reader.controlsMarkup(),
      actions,
      mark: mark.markup(),
    });
  }

  function absence() {
    const { readerBookId } = getState().ui;
    if (readerBookId) {
      const { error } = openBook.view(readerBookId);
      return error ? bookFailure(error) : loadingState();
    }
    const { status } = shelf.current();
    if (status !== 'ready') return status === 'error' ? libraryFailure() : loadingState();
    const actions = button('返回文章库', { action: 'open-article-library' });
    return emptyState('未找到这篇文章', { icon: 'article', text: '文章只保存在导入它的设备上。', actions });
  }

  function leaveText() {
    reader.reset();
    mark.leave();
  }

  /**
   * @param {string} selector
   * @param {Content} content
   */
  function repaintPart(selector, content) {
    const part = root.querySelector(selector);
    if (!part) return;
    const focusedAt = [...part.children].findIndex((child) => child === document.activeElement);
    paint(part, content);
    /** @type {HTMLElement | undefined} */ (part.children[focusedAt])?.focus({ preventScroll: true });
  }

  function repaintActions() {
    const work = shown()?.work;
    if (work) repaintPart('[data-article-actions]', workActions(work, translations.jobOf(work.key)));
  }

  const repaintMark = () => repaintPart('[data-article-mark]', mark.markup());

  return { shown, renderLibrary, renderDetail, repaintActions, repaintMark, leaveText };
}
