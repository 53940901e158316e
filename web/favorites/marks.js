// Favourites live in the private library. The learner's marks only mirror them, and once held them.
import { warn } from '../lib/errors.js';
import { isUuid } from '../lib/ids.js';
import { markStateKey } from '../lib/items.js';
import { favoriteLibraryItem } from '../lib/library-target.js';
import { MARK_BUCKETS } from '../study/records/marks.js';

/** @import { Favorite } from '../backend/library/types.js' */

/**
 * @typedef {Pick<App, 'cloud' | 'privateLibrary' | 'learning' | 'marks' | 'studyItems' | 'getState' | 'saveState'
 *   | 'fence'>} MarkServices
 */

const PHRASE_KEY = /^phr_[0-9a-f]{16}$/;

/** @param {MarkServices} services */
export function createFavoriteMarks(services) {
  const { cloud, privateLibrary, learning, marks, studyItems, getState, saveState, fence } = services;
  /** @type {Promise<void> | null} */
  let migration = null;

  /** The items whose mark says that they are favourites. */
  function markedItems() {
    const types = /** @type {ContentType[]} */ (Object.keys(MARK_BUCKETS));
    return types.flatMap((type) =>
      Object.entries(getState().marks[MARK_BUCKETS[type]])
        .filter(([, mark]) => mark.isFavorite)
        .map(([id, mark]) => markedItem(type, id, mark.displayText, mark.meaningZh)),
    );
  }

  /** @param {StudyItem} item */
  const isMoved = (item) => marks.markFor(item)?.favoriteStorage === 'r2';

  /** Brings the marks in line with all that the library knows. */
  async function mirror() {
    const isCurrent = fence();
    await learning.hydrateLocalLearningState();
    const snapshot = isCurrent() && privateLibrary.favoriteSnapshot();
    if (!snapshot) return;

    /** @type {Map<string, [StudyItem, boolean]>} */
    const wanted = new Map();
    // Only a complete list can tell that a favourite is gone.
    const mirrored = snapshot.complete ? markedItems().filter(isMoved) : [];
    for (const item of mirrored) wanted.set(markStateKey(item), [item, false]);
    for (const favorite of snapshot.favorites) {
      const item = itemOf(favorite);
      if (item) wanted.set(markStateKey(item), [item, favorite.is_favorite]);
    }
    const changes = [...wanted.values()].filter(
      ([item, isFavorite]) => Boolean(marks.markFor(item)?.isFavorite) !== isFavorite,
    );
    for (const [item, isFavorite] of changes) marks.updateContentMark(item, { isFavorite }, false);
    if (changes.length) saveState();
  }

  /** Moves older favourites into the library, once for each page. A failure lets the next call try again. */
  function migrate() {
    const running = (migration ??= moveOlderFavorites());
    running.catch(() => migration === running && (migration = null));
    return running;
  }

  async function moveOlderFavorites() {
    const isCurrent = fence();
    await learning.hydrateLocalLearningState();
    if (await privateLibrary.hasLegacyFavoriteMigration()) {
      // Marks that could not be named last time get another chance, but hold nothing up.
      await importMarks(null, isCurrent).catch(warn('Older favorites could not be moved'));
    } else {
      await importMarks(await cloud.readLegacyFavorites(), isCurrent);
    }
  }

  /**
   * @param {Awaited<ReturnType<typeof cloud.readLegacyFavorites>> | null} legacy
   * @param {() => boolean} isCurrent
   */
  async function importMarks(legacy, isCurrent) {
    const items = await identified(markedItems().filter((item) => !isMoved(item)));
    if (!isCurrent() || (!legacy && items.length === 0)) return;
    const rows = [...(legacy?.marks ?? []), ...items.map(favoriteLibraryItem)];
    await privateLibrary.importLegacyFavorites({ ...legacy, marks: rows });
    if (!isCurrent()) return;
    // A mark that was left out must not count as moved: the next mirroring would clear it.
    for (const item of items) marks.updateContentMark(item, { isFavorite: true }, false);
    saveState();
  }

  /**
   * A mark has only an id, and the library files by text or phrase key. Those that cannot be named are left out.
   * @param {StudyItem[]} items
   */
  async function identified(items) {
    const known = items.map((item) => ({
      ...item,
      ...studyItems.currentStudyContentByIdentity(item.contentType, item.id),
    }));
    /** @param {ContentType} type */
    const unnamedIds = (type) =>
      known
        .filter((item) => item.contentType === type && !hasKey(item) && isUuid(item.id))
        .map(({ id }) => id);
    const { words, phrases } = await cloud.getLearningItemsByIds(unnamedIds('word'), unnamedIds('phrase'));
    /** @type {Map<string, Partial<StudyItem>>} */
    const names = new Map();
    for (const row of words) names.set(row.word_id, { word: row.lemma });
    for (const row of phrases) names.set(row.phrase_id, { phraseKey: row.phrase_key });
    return known.map((item) => ({ ...item, ...names.get(item.id) })).filter(hasKey);
  }

  return { mirror, migrate, reset: () => (migration = null) };
}

/** @param {StudyItem} item */
function hasKey({ contentType, id, word, phraseKey = '' }) {
  if (contentType === 'phrase') return PHRASE_KEY.test(phraseKey);
  return contentType === 'word' ? Boolean(word?.trim()) : isUuid(id);
}

/**
 * Null for a word of the offline dictionary, which has no id to keep a mark under.
 * @param {Favorite} favorite
 */
function itemOf(favorite) {
  const id = favorite.user_entry_id ?? favorite.phrase_id ?? favorite.word_id;
  return id ? markedItem(favorite.content_type, id, favorite.display_text, favorite.meaning_zh) : null;
}

/**
 * As much of an item as a mark keeps.
 * @param {ContentType} contentType
 * @param {string} id
 * @param {string} word
 * @param {string} meaning
 * @returns {StudyItem}
 */
function markedItem(contentType, id, word, meaning) {
  return { id, contentId: id, contentType, entityType: contentType, word, normalizedLemma: '', meaning };
}
