import { Signal } from '../../app/hooks.js';
import { DAY_MS, MINUTE_MS } from '../../lib/dates.js';
import { warn } from '../../lib/errors.js';
import { studyItemCacheKey } from '../../lib/items.js';
import { unique } from '../../lib/values.js';
import { studyItemsFromRows } from './rows.js';

/** @import { ProgressEntry } from '../records/progress-store.js' */
/** @import { ItemRecord } from './study-items.js' */

const OPTION_CANDIDATES = 16;
/** A question needs the answer and three other options. */
const MIN_ITEMS_FOR_OPTIONS = 4;
const DETAILS_WARMED = 12;
const MAX_STALE_REFRESH = 200;
const STALE_AFTER_MS = 7 * DAY_MS;
const RETRY_AFTER_MS = MINUTE_MS;

/**
 * Finds the content for progress records: on disk first, then on the server.
 * @param {App} app
 * @param {object} cache
 * @param {{ first: (prefix: string, count: number) => Promise<ItemRecord[]> }} cache.store
 * @param {(keys: readonly string[]) => Promise<ItemRecord[]>} cache.read
 * @param {(item: StudyItem) => void} cache.remember
 * @param {Map<string, ItemRecord>} cache.written
 */
export function createProgressContent(app, { store, read, remember, written }) {
  /** @type {Signal<[entries: ProgressEntry[]]>} The word-book area caches what it has for these. Awaited. */
  const ownContentWanted = new Signal();
  /** @type {Map<string, number>} */
  const refreshAllowedAt = new Map();

  /**
   * @param {readonly ProgressEntry[]} entries
   * @returns {ProgressEntry[]}
   */
  function missing(entries) {
    const { currentStudyContentByIdentity } = app.studyItems;
    return entries.filter(
      ({ contentType, id, record }) => !currentStudyContentByIdentity(contentType, id, record),
    );
  }

  /**
   * Rejects when the server was needed and failed; what was on disk is loaded all the same.
   * @param {readonly ProgressEntry[]} entries
   * @returns {Promise<void>}
   */
  async function hydrateProgressStudyItems(entries) {
    const isCurrent = app.fence();
    const ownerId = app.getOwnerId();
    // Private records come last, so that their wording is the one remembered.
    const identities = missing(entries).map(({ identity }) => identity);
    const records = await read([
      ...identities,
      ...identities.map((identity) => `user:${ownerId}:${identity}`),
    ]);
    const candidates = await optionCandidates(entries);
    if (!isCurrent()) return;
    for (const { item } of [...candidates, ...records]) remember(item);

    const ownEntries = missing(entries).filter(({ record }) => record.userWordbookId || record.userEntryId);
    if (ownEntries.length)
      (await ownContentWanted.settle(ownEntries)).forEach(warn('Own word book unavailable'));
    if (!isCurrent()) return;

    refreshStale(entries).catch(warn('Study item refresh failed'));
    await fetchOfficial(missing(entries).filter(({ record }) => !record.userWordbookId));
  }

  /** @param {readonly { contentType: ContentType }[]} entries */
  async function optionCandidates(entries) {
    const types = unique(entries.map(({ contentType }) => (contentType === 'phrase' ? 'phrase' : 'word')));
    const short = types.filter((type) => app.studyItems.loadedItems(type).length < OPTION_CANDIDATES);
    return (await Promise.all(short.map((type) => store.first(`${type}:`, OPTION_CANDIDATES)))).flat();
  }

  /** @param {readonly ProgressEntry[]} entries */
  async function refreshStale(entries) {
    const now = Date.now();
    const stale = entries
      .filter(({ identity, contentType }) => {
        const record = written.get(identity);
        if (!record || contentType === 'unmatched' || app.book.itemByIdentity(identity)) return false;
        const version = app.catalog.contentVersion(contentType);
        const outdated =
          now - record.updatedAt > STALE_AFTER_MS || (version && version !== record.contentVersion);
        return outdated && (refreshAllowedAt.get(identity) ?? 0) <= now;
      })
      .slice(0, MAX_STALE_REFRESH);
    for (const { identity } of stale) refreshAllowedAt.set(identity, now + RETRY_AFTER_MS);
    await fetchOfficial(stale);
  }

  /** @param {readonly ProgressEntry[]} entries */
  async function fetchOfficial(entries) {
    /** @param {ContentType} type */
    const idsOf = (type) => entries.filter(({ contentType }) => contentType === type).map(({ id }) => id);
    if (!idsOf('word').length && !idsOf('phrase').length) return;
    const isCurrent = app.fence();
    const { words, phrases } = await app.cloud.getLearningItemsByIds(idsOf('word'), idsOf('phrase'));
    if (!isCurrent()) return;

    const recordOf = new Map(entries.map(({ identity, record }) => [identity, record]));
    const items = [...studyItemsFromRows('word', words), ...studyItemsFromRows('phrase', phrases)];
    for (const item of items) {
      const field = item.contentType === 'phrase' ? 'phraseBookId' : 'bookId';
      item[field] = recordOf.get(studyItemCacheKey(item))?.[field] ?? item[field];
    }
    await app.studyItems.cacheStudyItems(items);
  }

  /**
   * Gets everything ready for a review: the items, other options for their questions, and the first details.
   * @param {{ limit?: number, history?: boolean, entries?: readonly ProgressEntry[] }} [options]
   * @returns {Promise<StudyItem[]>} the due items whose content could be had
   */
  async function warmDueStudyItems({ limit = Infinity, history = false, entries } = {}) {
    const { allDueProgressEntries, historicalDueProgressEntries } = app.progress;
    const due = (entries ?? (history ? historicalDueProgressEntries() : allDueProgressEntries())).slice(
      0,
      limit,
    );
    const isCurrent = app.fence();
    await hydrateProgressStudyItems(due).catch(warn('Due items unavailable'));
    const items = app.studyItems.studyItemsForProgressEntries(due);
    for (const type of /** @type {const} */ (['word', 'phrase'])) {
      const first = items.find((item) => (item.contentType === 'phrase') === (type === 'phrase'));
      if (first && isCurrent())
        await fetchOptionCandidates(type, first).catch(warn('Option candidates unavailable'));
    }
    if (!isCurrent()) return [];
    app.wordDetails.warmWordStudyDetails(items.slice(0, DETAILS_WARMED));
    return items;
  }

  /**
   * @param {'word' | 'phrase'} type
   * @param {StudyItem} dueItem
   * @param {number} [enough]
   */
  async function fetchOptionCandidates(type, dueItem, enough = MIN_ITEMS_FOR_OPTIONS) {
    if (app.studyItems.loadedItems(type).length >= enough) return;
    const books = app.catalog.books(type);
    const book = books.find(({ code }) => code === dueItem.bookCode) ?? books[0];
    if (!book) return;
    const rows = await app.cloud.getStudyCandidateItems(type, book.code, OPTION_CANDIDATES);
    await app.studyItems.cacheStudyItems(studyItemsFromRows(type, rows, book));
  }

  /**
   * An own word book may hold too few words or phrases to make wrong options of. Never rejects.
   * @param {readonly StudyItem[]} items
   */
  async function warmOptionCandidates(items) {
    const isCurrent = app.fence();
    const stored = await optionCandidates(items);
    if (!isCurrent()) return;
    for (const { item } of stored) remember(item);
    for (const type of /** @type {const} */ (['word', 'phrase'])) {
      const first = items.find((item) => (item.contentType === 'phrase') === (type === 'phrase'));
      if (!first) continue;
      await app.catalog
        .ensureBookCatalog(type)
        .then(() => fetchOptionCandidates(type, first, OPTION_CANDIDATES))
        .catch(warn('Option candidates unavailable'));
    }
  }

  return { ownContentWanted, hydrateProgressStudyItems, warmDueStudyItems, warmOptionCandidates };
}
