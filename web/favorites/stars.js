import { shared } from '../lib/async.js';
import { findAll } from '../lib/dom.js';
import { errorMessage } from '../lib/errors.js';
import { favoriteLibraryItem, libraryKeyOf } from '../lib/library-target.js';
import { iconButton } from '../ui/index.js';
import { NOT_CONFIGURED } from './books.js';

/** @import { Row } from '../backend/library/types.js' */

/** @param {boolean} isOn */
const starLabel = (isOn) => (isOn ? '取消收藏' : '收藏');

/**
 * The star beside a word, wherever it is shown. Stars on the screen are repainted in place.
 * @param {Pick<App, 'privateLibrary' | 'marks' | 'getOwnerId' | 'fence' | 'toast' | 'scheduleSync'
 *   | 'showGuestLoginPrompt'>} services
 * @param {() => Promise<void>} migrateOlderFavorites
 */
export function createStars(services, migrateOlderFavorites) {
  const { privateLibrary, marks, getOwnerId, fence, toast, scheduleSync, showGuestLoginPrompt } = services;
  /** @type {Map<string, Promise<boolean>>} */
  const running = new Map();
  /** @type {Map<string, boolean>} What the running toggles are about to make of their targets. */
  const pending = new Map();

  /** @param {Row} item */
  function isFavorite(item) {
    const { known, is_favorite: isKept } = privateLibrary.favoriteState(favoriteLibraryItem(item));
    return known ? isKept : Boolean(marks.markFor(item)?.isFavorite);
  }

  /**
   * Resolves with the flag as it is saved.
   * @param {Row} item
   */
  async function toggleFavorite(item) {
    if (!getOwnerId()) {
      showGuestLoginPrompt();
      return false;
    }
    return shared(running, libraryKeyOf(item), () => setFavorite(item, !isFavorite(item)));
  }

  /**
   * @param {Row} item
   * @param {boolean} wanted
   */
  async function setFavorite(item, wanted) {
    const key = libraryKeyOf(item);
    const isCurrent = fence();
    pending.set(key, wanted);
    paintStars(key, wanted);
    try {
      if (!privateLibrary.configured()) throw new Error(NOT_CONFIGURED);
      await migrateOlderFavorites();
      if (!isCurrent()) return false;
      await privateLibrary.setFavorite(favoriteLibraryItem(item), wanted);
      scheduleSync();
      toast(wanted ? '已加入默认收藏单词本' : '已从所有单词本移除');
    } catch (error) {
      if (!isCurrent()) return false;
      toast(`收藏失败：${errorMessage(error, '请重试')}`);
    }
    pending.delete(key);
    paintStars(key, isFavorite(item));
    return isFavorite(item);
  }

  /**
   * @param {string} key
   * @param {boolean} isOn
   */
  function paintStars(key, isOn) {
    for (const star of findAll(document, `[data-favorite-target="${CSS.escape(key)}"]`)) {
      star.setAttribute('aria-pressed', String(isOn));
      star.setAttribute('aria-busy', String(pending.has(key)));
      star.setAttribute('aria-label', (star.title = starLabel(isOn)));
    }
  }

  /** After the library has changed, by whatever means. */
  function repaintStars() {
    for (const star of findAll(document, '[data-favorite-target]')) {
      const key = String(star.dataset.favoriteTarget);
      const [type, ...rest] = key.split(':');
      const state = privateLibrary.favoriteState({ content_type: type, target_key: rest.join(':') });
      if (state.known && !pending.has(key)) paintStars(key, state.is_favorite);
    }
  }

  /**
   * Whoever places it takes its click and calls `toggleFavorite`.
   * @param {Row} item
   * @param {string} action
   * @param {import('../ui/buttons.js').ButtonOptions} [options]
   */
  function starButton(item, action, options = {}) {
    const key = libraryKeyOf(item);
    const pressed = pending.get(key) ?? isFavorite(item);
    const attrs = { 'data-favorite-target': key, 'aria-busy': String(pending.has(key)), ...options.attrs };
    return iconButton('star', starLabel(pressed), { ...options, action, pressed, className: 'star', attrs });
  }

  function reset() {
    running.clear();
    pending.clear();
  }

  return { isFavorite, toggleFavorite, starButton, repaintStars, reset };
}
