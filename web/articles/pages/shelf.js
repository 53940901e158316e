// What the pages know of the library and of the built-in books.
import { createRequestCounter } from '../../lib/async.js';
import { errorMessage } from '../../lib/errors.js';

/** @typedef {'idle' | 'loading' | 'ready' | 'error'} Status */

/**
 * @param {object} options
 * @param {ArticleLibrary} options.library
 * @param {() => string} options.getOwnerId
 * @param {() => void} options.onLoaded
 */
export function createShelf({ library, getOwnerId, onLoaded }) {
  const requests = createRequestCounter();
  /** @type {{ ownerId: string, status: Status, articles: ArticleRecord[], loaded?: Promise<void> }} */
  let view = emptyView();

  /** @returns {typeof view} */
  function emptyView() {
    return { ownerId: '', status: 'idle', articles: [] };
  }

  const current = () => (view.ownerId === getOwnerId() ? view : emptyView());

  /** While it reads again, the articles that it has stay on show. */
  async function load(force = false) {
    const ownerId = getOwnerId();
    if (!ownerId) return;
    if (force || current().status === 'idle')
      view = { ...current(), ownerId, status: 'loading', loaded: read(ownerId) };
    await view.loaded;
  }

  /** @param {string} ownerId */
  async function read(ownerId) {
    const isLatest = requests.begin();
    const articles = await library.list(ownerId).catch((error) => console.warn('Articles not read', error));
    if (!isLatest()) return;
    view = { ownerId, status: articles ? 'ready' : 'error', articles: articles ?? [] };
    onLoaded();
  }

  return {
    current,
    load,

    /** @param {string | null | undefined} articleId */
    find: (articleId) => current().articles.find(({ id }) => id === articleId),

    /**
     * Takes in a write without reading the whole library again.
     * @param {ArticleRecord} article
     */
    put(article) {
      if (article.ownerId !== view.ownerId) return;
      const index = view.articles.findIndex(({ id }) => id === article.id);
      if (index < 0) view.articles.push(article);
      else view.articles[index] = article;
    },

    reset() {
      requests.invalidate();
      view = emptyView();
    },
  };
}

/**
 * Something that is read when it is first looked at.
 * @template T
 * @param {(key: string) => Promise<T>} read
 * @param {() => void} onSettled
 */
export function createLoader(read, onSettled) {
  /** @type {{ key: string, value?: T, error?: string } | null} */
  let latest = null;

  function view(key = '') {
    if (latest?.key === key) return latest;
    /** @type {NonNullable<typeof latest>} */
    const own = (latest = { key });
    read(key)
      .then(
        (value) => (own.value = value),
        (error) => (own.error = errorMessage(error, '书籍读取失败')),
      )
      .then(() => latest === own && onSettled());
    return own;
  }

  return { view, forget: () => (latest = null) };
}
