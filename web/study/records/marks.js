import { Signal } from '../../app/hooks.js';
import { randomEventId } from '../../lib/ids.js';
import { contentTypeOf, markStateKey, progressStateKey, wordIdOf, wordKeyOf } from '../../lib/items.js';
import { deepClone } from '../../lib/values.js';
import { recordIdentity } from './progress-store.js';

/** @import { ItemLike } from '../../lib/items.js' */

export const MARK_BUCKETS = /** @type {const} */ ({
  word: 'words',
  phrase: 'phrases',
  unmatched: 'unmatched',
});
const MAX_PENDING_STATUS_EVENTS = 500;

/**
 * The learner's own marks on items.
 * @param {App} app
 * @param {typeof LumaquillLearningEngine} engine
 */
export function createMarks(app, engine) {
  /** @type {Signal<[{ item: StudyItem, mastered: boolean, advance: boolean }]>} Sessions and rounds follow. */
  const masteryChanged = new Signal();

  /**
   * @param {ItemLike} item
   * @returns {ContentMark | null}
   */
  function markFor(item) {
    return app.state.marks[MARK_BUCKETS[contentTypeOf(item)]][wordIdOf(item) ?? ''] ?? null;
  }

  /**
   * @param {ItemLike} item
   * @returns {boolean}
   */
  function isManualMastered(item) {
    return Boolean(markFor(item)?.isMasteredOverride);
  }

  /**
   * @param {StudyItem} item
   * @param {Partial<ContentMark>} changes
   * @param {boolean} [persist]
   * @returns {ContentMark | null} null for an item without an id
   */
  function updateContentMark(item, changes, persist = true) {
    const id = wordIdOf(item);
    if (!id) return null;
    const before = markFor(item);
    const now = Date.now();
    /** @type {ContentMark} */
    const mark = {
      ...before,
      isFavorite: Boolean(before?.isFavorite),
      isMasteredOverride: Boolean(before?.isMasteredOverride),
      displayText: before?.displayText || item.word,
      meaningZh: before?.meaningZh || item.meaning,
      updatedAt: before?.updatedAt ?? 0,
      ...changes,
    };

    if ('isFavorite' in changes) Object.assign(mark, { favoriteStorage: 'r2', favoriteUpdatedAt: now });
    // Favourites are synchronised by the private library, not with the mark.
    if (Object.keys(changes).some((name) => !/favorite/i.test(name))) {
      mark.updatedAt = mark.masterUpdatedAt = app.state.pendingSync.marks[markStateKey(item)] = now;
    }
    app.state.marks[MARK_BUCKETS[contentTypeOf(item)]][id] = mark;
    if (persist) app.saveState();
    return mark;
  }

  /**
   * Sets or clears the mastered mark, and returns the new state.
   * @param {StudyItem} item
   * @param {boolean} [mastered]
   * @param {boolean} [advance] a session that is asking this item moves on
   * @returns {boolean}
   */
  function toggleManualMaster(item, mastered = !isManualMastered(item), advance = false) {
    // Marking twice would keep the marked record as the one to restore.
    if (!wordIdOf(item) || mastered === isManualMastered(item)) return isManualMastered(item);

    const now = Date.now();
    const before = app.progress.progressFor(item);
    const record = identified(
      item,
      mastered ? engine.manualMasterProgress(before, now) : restored(item, now),
    );
    const key = progressStateKey(item);
    const isOwnEntry = record.contentType === 'unmatched';
    app.state.progress[key] = record;
    if (!isOwnEntry) app.state.pendingSync.progress[key] = now;
    if (record.contentType === 'word') queueStatusEvent(item, before, record, mastered);

    const previousProgress = mastered ? deepClone(before) : null;
    const snapshot = isOwnEntry && { progressSnapshot: deepClone(record) };
    updateContentMark(item, { isMasteredOverride: mastered, previousProgress, ...snapshot }, false);

    masteryChanged.emit({ item, mastered, advance });
    app.learning.persistNativeProgressItem(key, record);
    app.updateHomeSnapshot(true);
    app.saveState();
    app.scheduleSync();
    return mastered;
  }

  /**
   * @param {StudyItem} item
   * @param {number} now
   * @returns {ProgressRecord}
   */
  function restored(item, now) {
    const record = engine.normalizeProgress(markFor(item)?.previousProgress, now);
    const status = record.status ?? 'unknown';
    return {
      ...record,
      status,
      masteryStage: engine.deriveMasteryStage(record),
      clientStateUpdatedAt: now,
      updatedAt: now,
    };
  }

  /**
   * @param {StudyItem} item
   * @param {ProgressRecord} record
   * @returns {ProgressRecord}
   */
  function identified(item, record) {
    const named = { ...record, ...recordIdentity(item) };
    if (named.contentType === 'word' && !item.userWordbookId) {
      named.bookId ??= item.bookId ?? app.book.currentBook()?.id ?? null;
    }
    return named;
  }

  /**
   * @param {StudyItem} item
   * @param {ProgressRecord | null} before
   * @param {ProgressRecord} after
   * @param {boolean} active
   */
  function queueStatusEvent(item, before, after, active) {
    const { pendingSync } = app.state;
    const source = item.userWordbookId && {
      user_wordbook_id: item.userWordbookId,
      revision_id: item.revisionId,
    };
    const event = {
      client_event_id: randomEventId(),
      word_id: wordIdOf(item),
      word_key: wordKeyOf(item),
      book_code: item.bookCode || app.book.currentBookCode(),
      from_status: before?.status ?? 'unknown',
      to_status: after.status ?? 'unknown',
      event_type: 'status_change',
      occurred_at: new Date().toISOString(),
      metadata: { source: 'manual_master', active, ...source },
    };
    pendingSync.events = [...pendingSync.events, event].slice(-MAX_PENDING_STATUS_EVENTS);
  }

  return { masteryChanged, markFor, isManualMastered, updateContentMark, toggleManualMaster };
}
