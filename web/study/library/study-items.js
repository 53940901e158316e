import { Signal } from '../../app/hooks.js';
import { isPrivateContent, studyItemCacheKey, withDisplayIpa } from '../../lib/items.js';
import { chunks } from '../../lib/values.js';
import { bookDisplayName } from './books.js';
import { createContentStore } from './content-store.js';
import { createProgressContent } from './progress-content.js';

/** @import { ProgressEntry } from '../records/progress-store.js' */

/**
 * @typedef {object} ItemRecord
 * @property {string} cacheKey
 * @property {string | null} ownerId for private content only
 * @property {ContentType} contentType
 * @property {string} contentId
 * @property {string | null} contentVersion
 * @property {StudyItem} item
 * @property {number} updatedAt
 */

const RECORDS_PER_TRANSACTION = 25;

/**
 * Every item ever seen, so that what is due can be reviewed offline even when its book is not the current one.
 * @param {App} app
 */
export function createStudyItems(app) {
  /** @type {ReturnType<typeof createContentStore<ItemRecord>>} */
  const store = createContentStore(app.openContentDatabase, 'study_items');
  /** @type {Signal<[items: readonly StudyItem[]]>} Items have arrived; a running session may want them. */
  const cached = new Signal();
  /** @type {Map<string, StudyItem>} By identity. */
  const known = new Map();
  /** @type {Map<string, StudyItem>} By identity and source: one item may be in several own word books. */
  const knownPrivate = new Map();
  /** @type {Map<string, ItemRecord>} What the database is known to hold, by its key. */
  const written = new Map();

  /** @param {StudyItem} item */
  function remember(item) {
    const identity = studyItemCacheKey(item);
    const before = known.get(identity);
    if (!before || isPrivateContent(before) || !isPrivateContent(item)) known.set(identity, item);
    if (isPrivateContent(item)) knownPrivate.set(`${identity}|${sourceOf(item)}`, item);
  }

  /** @param {StudyItem} item */
  function recordOf(item) {
    const { contentType, contentId } = item;
    const ownerId = isPrivateContent(item) ? app.getOwnerId() : null;
    const identity = studyItemCacheKey(item);
    const contentVersion =
      contentType === 'unmatched'
        ? item.revisionId || 'user-wordbook-v1'
        : app.catalog.contentVersion(contentType);
    const cacheKey = ownerId ? `user:${ownerId}:${identity}` : identity;
    return { cacheKey, ownerId, contentType, contentId, contentVersion, item, updatedAt: Date.now() };
  }

  /**
   * The items are in memory as soon as this is called.
   * @param {readonly StudyItem[]} items
   * @param {boolean} [background] writes only in idle time, and only what the database does not have yet
   */
  async function cacheStudyItems(items, background = false) {
    const ownerId = app.getOwnerId();
    const usable = items
      .filter((item) => studyItemCacheKey(item) && item.word && (ownerId || !isPrivateContent(item)))
      .map(withDisplayIpa);
    usable.forEach(remember);
    cached.emit(usable);

    for (const page of chunks(usable, RECORDS_PER_TRANSACTION)) {
      if (background && !(await app.yieldBackgroundWork(ownerId))) return;
      if (app.getOwnerId() !== ownerId) return;
      const records = page.map(recordOf);
      if (background) await read(records.map(({ cacheKey }) => cacheKey).filter((key) => !written.has(key)));
      const changed = records.filter(
        (record) => !background || differs(record, written.get(record.cacheKey)),
      );
      if (!changed.length || app.getOwnerId() !== ownerId) continue;
      await store.put(changed);
      for (const record of changed) written.set(record.cacheKey, record);
    }
  }

  /** @param {readonly string[]} keys */
  async function read(keys) {
    const records = keys.length ? await store.get(keys) : [];
    for (const record of records) written.set(record.cacheKey, record);
    return records;
  }

  /**
   * The best loaded content for an item. A record that names an own word book gets that book's wording.
   * @param {ContentType} contentType
   * @param {string} id
   * @param {Partial<ProgressRecord> | null} [record]
   * @returns {StudyItem | null}
   */
  function currentStudyContentByIdentity(contentType, id, record) {
    const identity = `${contentType}:${id}`;
    const [inBook, inCache] = [app.book.itemByIdentity(identity), known.get(identity)];
    if (!record?.userWordbookId) {
      // An answer takes its item's source, and the record would then be deleted with a book it never came from.
      const borrowed = record && contentType !== 'unmatched' && isPrivateContent(inCache);
      return inBook ?? (borrowed ? null : (inCache ?? null));
    }
    const source = sourceOf(record);
    const candidates = [inBook, knownPrivate.get(`${identity}|${source}`), inCache];
    return candidates.find((item) => item && sourceOf(item) === source) ?? null;
  }

  /**
   * The loaded items of these entries, each with the book it was learnt from.
   * @param {readonly ProgressEntry[]} entries
   * @param {number} [limit]
   * @returns {StudyItem[]}
   */
  function studyItemsForProgressEntries(entries, limit = Infinity) {
    return entries
      .flatMap(({ contentType, id, record }) => {
        const item = currentStudyContentByIdentity(contentType, id, record);
        return item ? withBookOf(record, item) : [];
      })
      .slice(0, limit);
  }

  /**
   * @param {ProgressRecord} record
   * @param {StudyItem} item
   * @returns {StudyItem}
   */
  function withBookOf(record, item) {
    const type = item.contentType === 'phrase' ? 'phrase' : 'word';
    const field = type === 'phrase' ? 'phraseBookId' : 'bookId';
    const bookId = record[field];
    if (!bookId || isPrivateContent(item)) return item;
    const book = app.catalog.books(type).find(({ id }) => id === bookId);
    const named = book && {
      bookCode: book.code,
      bookName: bookDisplayName(book),
      bookExam: book.exam,
      bookLevel: book.level,
    };
    return { ...item, [field]: bookId, ...named };
  }

  /**
   * Every loaded item of a type, the current book's among them.
   * @param {ContentType} contentType
   * @returns {StudyItem[]}
   */
  function loadedItems(contentType) {
    return [...known.values()].filter((item) => item.contentType === contentType);
  }

  /** @param {(item: StudyItem) => boolean} unwanted */
  function forget(unwanted) {
    for (const items of [known, knownPrivate]) {
      for (const [key, item] of items) if (unwanted(item)) items.delete(key);
    }
  }

  /** Takes every item of the account's own word books out of memory and off the disk. */
  function discardPrivateItems() {
    forget(isPrivateContent);
    for (const [key, { ownerId }] of written) if (ownerId) written.delete(key);
    store.deleteAll(`user:${app.getOwnerId()}:`);
  }

  app.on.accountReset.add(() => [known, knownPrivate, written].forEach((items) => items.clear()));

  return {
    cached,
    cacheStudyItems,
    currentStudyContentByIdentity,
    studyItemsForProgressEntries,
    loadedItems,
    forget,
    discardPrivateItems,
    ...createProgressContent(app, { store, read, remember, written }),
  };
}

/** @param {Pick<Partial<StudyItem>, 'userWordbookId' | 'revisionId' | 'userEntryId'>} source */
function sourceOf({ userWordbookId, revisionId, userEntryId }) {
  return [userWordbookId, revisionId, userEntryId].join(':');
}

/**
 * @param {ItemRecord} record
 * @param {ItemRecord | undefined} stored
 */
function differs(record, stored) {
  // At start-up the book is installed before the catalogue has said which version it is.
  const newVersion = record.contentVersion && record.contentVersion !== stored?.contentVersion;
  return newVersion || JSON.stringify(record.item) !== JSON.stringify(stored?.item);
}
