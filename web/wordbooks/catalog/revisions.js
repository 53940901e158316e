import { shared } from '../../lib/async.js';
import { readJson, writeJson } from '../../lib/storage.js';
import { unique } from '../../lib/values.js';

/** @import { CompleteVocabularyDocument, ItemSource, Row } from '../model/types.js' */
/** @typedef {{ ownerId: string, revisionId: string, source: ItemSource, items: Row[], savedAt: number }} RevisionCache */

const ACCOUNT_CHANGED = '账号已切换，请重新读取';
const CACHED_COLUMNS = new Set(
  `revision_item_id source_order user_entry_id display_text meaning_zh matched_word_id matched_phrase_id match_status
  official_key official_text ipa_us ipa_uk source_metadata complete_entry`.split(/\s+/),
);

/**
 * The items of revisions: from the services, or as they were last read.
 * @param {App} app
 * @param {WordbookModel} model
 */
export function createRevisions(app, model) {
  /** @type {Map<string, CompleteVocabularyDocument>} A revision never changes, so neither does its document. */
  const richRevisionDocuments = new Map();
  /** @type {Map<string, Promise<CompleteVocabularyDocument>>} */
  const documentReads = new Map();

  /**
   * @param {string} revisionId
   * @returns {RevisionCache | null}
   */
  function readUserWordbookCache(revisionId) {
    const ownerId = app.getOwnerId();
    const cache = readJson(localStorage, model.vocabularyCacheKey(ownerId, revisionId));
    return cache?.ownerId === ownerId && cache.revisionId === revisionId && Array.isArray(cache.items)
      ? cache
      : null;
  }

  /**
   * @param {ItemSource} source
   * @param {readonly Row[]} rows
   */
  function saveUserWordbookCache(source, rows) {
    const [ownerId, { revisionId }] = [app.getOwnerId(), source];
    const key = model.vocabularyCacheKey(ownerId, revisionId);
    const cache = { ownerId, revisionId, source, items: rows.map(compactRow), savedAt: Date.now() };
    // When it does not fit, an older copy must not stay behind in its place.
    if (key && !writeJson(localStorage, key, cache)) localStorage.removeItem(key);
  }

  /** @param {string} revisionId */
  function dropCache(revisionId) {
    localStorage.removeItem(model.vocabularyCacheKey(app.getOwnerId(), revisionId));
  }

  function dropCaches() {
    const prefix = model.vocabularyCacheKey(app.getOwnerId(), '*').slice(0, -1);
    const keys = Object.keys(localStorage).filter((key) => prefix && key.startsWith(prefix));
    keys.forEach((key) => localStorage.removeItem(key));
  }

  /**
   * At once, and so with complete entries only where the document is in memory.
   * @param {string} revisionId
   * @returns {StudyItem[] | null}
   */
  function cachedItems(revisionId) {
    const cache = readUserWordbookCache(revisionId);
    const completeEntries = richRevisionDocuments.get(revisionId)?.entries;
    return cache && model.normalizeWordbookItems(cache.items, { ...cache.source, completeEntries });
  }

  /**
   * @param {string} wordbookId
   * @param {string} revisionId
   */
  async function readRevision(wordbookId, revisionId) {
    const isCurrent = app.fence();
    const {
      wordbook,
      revision,
      items: rows,
    } = await app.cloud.getUserWordbookItems(wordbookId, { revisionId });
    const title = revision?.title_snapshot ?? wordbook?.title;
    const source = {
      wordbookId,
      revisionId,
      title,
      ownerId: wordbook?.owner_id,
      audience: wordbook?.audience,
    };
    const items = await withCompleteEntries(model.normalizeWordbookItems(rows, source));
    if (!isCurrent()) throw new Error(ACCOUNT_CHANGED);
    saveUserWordbookCache(source, rows);
    return { wordbook, revision, source, items };
  }

  /**
   * Gives each item that should have a complete entry, and lacks it, that of its revision's document.
   * @param {readonly StudyItem[]} items
   * @returns {Promise<StudyItem[]>}
   */
  async function withCompleteEntries(items) {
    const revisionIds = unique(items.filter(lacksCompleteEntry).map((item) => String(item.revisionId)));
    await Promise.all(revisionIds.map(loadDocument));
    return items.map((item) => {
      const document = lacksCompleteEntry(item) ? richRevisionDocuments.get(String(item.revisionId)) : null;
      const entry = document?.entries[Number(item.sourceOrder) - 1];
      return entry ? model.withCompleteEntry(item, entry) : item;
    });
  }

  /** @param {string} revisionId */
  async function loadDocument(revisionId) {
    const isCurrent = app.fence();
    const document =
      richRevisionDocuments.get(revisionId) ??
      (await shared(documentReads, revisionId, () => readDocument(revisionId)));
    if (!isCurrent()) throw new Error(ACCOUNT_CHANGED);
    richRevisionDocuments.set(revisionId, document);
  }

  /** @param {string} revisionId */
  async function readDocument(revisionId) {
    const { getCachedRichRevision, getRichRevision } = app.privateLibrary;
    const stored = (await getCachedRichRevision(revisionId)) ?? (await getRichRevision(revisionId));
    const { document } = model.parseCompleteVocabularyJson(stored);
    if (!document) throw new Error('完整词条资料暂不可用，请重试');
    return document;
  }

  function forgetDocuments() {
    richRevisionDocuments.clear();
    documentReads.clear();
  }

  return {
    richRevisionDocuments,
    readUserWordbookCache,
    saveUserWordbookCache,
    cachedItems,
    readRevision,
    withCompleteEntries,
    lacksCompleteEntry,
    dropCache,
    dropCaches,
    forgetDocuments,
  };
}

/** @param {StudyItem} item */
function lacksCompleteEntry({ completeSchema, completeEntry, revisionId, revisionItemId }) {
  return Boolean(completeSchema && revisionId && revisionItemId && !completeEntry);
}

/**
 * Only what a study item is made from: local storage is small, and a book may have 5000 rows.
 * @param {Row} row
 */
function compactRow(row) {
  const isMatched = row.matched_word_id || row.matched_phrase_id;
  /** @param {string} name */
  const isNeeded = (name) =>
    CACHED_COLUMNS.has(name) ||
    (!isMatched && name.startsWith('current_')) ||
    (row.correction_count > 0 && /^(correct|original_)/.test(name));
  return Object.fromEntries(Object.entries(row).filter(([name, value]) => value != null && isNeeded(name)));
}
