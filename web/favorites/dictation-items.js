import { warn } from '../lib/errors.js';
import { readPersonalWordbookExportItems } from './export-items.js';

/** @import { PersonalWordbookItem } from './books.js' */
/** @import { ExportItem, ExportSources } from './export-items.js' */
/** @typedef {ExportSources & Pick<App, 'catalog' | 'progress'>} DictationSources */

/**
 * Favourites as the study items of a dictation. Each names a book, because its answer is recorded under one.
 * @param {DictationSources} sources
 * @param {PersonalWordbookItem[]} favorites
 */
export async function readDictationItems(sources, favorites) {
  /** @type {('word' | 'phrase')[]} */
  const types = favorites.some(({ contentType }) => contentType === 'phrase') ? ['word', 'phrase'] : ['word'];
  const [prepared] = await Promise.all([
    readPersonalWordbookExportItems(sources, favorites),
    ...types.map((type) => sources.catalog.ensureBookCatalog(type).catch(warn('Book catalogue unavailable'))),
  ]);
  const items = prepared
    .filter(({ meaningZh }) => meaningZh)
    .map(studyItemOf)
    .map((item) => ({ ...item, ...bookOf(sources, item) }));
  if (items.length === 0) throw new Error('当前单词本没有可出题的词条');
  return items;
}

/**
 * @param {ExportItem} item
 * @returns {StudyItem}
 */
function studyItemOf({ favorite, inputText, normalizedText, meaningZh, wordId, phraseId }) {
  const officialType = phraseId && !wordId ? 'phrase' : 'word';
  const contentType = favorite.userEntryId && !wordId && !phraseId ? 'unmatched' : officialType;
  const id = wordId ?? phraseId ?? favorite.userEntryId ?? '';
  return {
    id,
    contentId: id,
    contentType,
    entityType: contentType,
    wordId,
    phraseId: phraseId ?? undefined,
    userEntryId: favorite.userEntryId,
    userWordbookId: favorite.user_wordbook_id,
    revisionId: favorite.revision_id,
    revisionItemId: favorite.revision_item_id,
    word: inputText,
    normalizedLemma: normalizedText,
    meaning: meaningZh,
    ipaUs: favorite.ipa_us,
    ipaUk: favorite.ipa_uk,
  };
}

/**
 * @param {DictationSources} sources
 * @param {StudyItem} item
 * @returns {Partial<StudyItem>}
 */
function bookOf({ progress, book, catalog, studyItems, getState }, item) {
  const record = progress.progressFor(item);
  const own = [item, record].find((source) => source?.userWordbookId && source.revisionId);
  if (own) return { userWordbookId: own.userWordbookId, revisionId: own.revisionId };
  if (item.contentType === 'unmatched') return {};

  if (item.contentType === 'phrase') {
    const studied = getState().library.contentType === 'phrase' ? book.currentBook()?.id : null;
    return { phraseBookId: record?.phraseBookId ?? largestOf(catalog.books('phrase')) ?? studied };
  }
  const loaded = studyItems.currentStudyContentByIdentity('word', item.id);
  return { bookId: record?.bookId ?? loaded?.bookId ?? largestOf(catalog.books('word')) };
}

/** @param {readonly import('../study/library/books.js').Book[]} books */
function largestOf(books) {
  /** @param {(typeof books)[number]} book */
  const sizeOf = (book) => Number(book.unique_count ?? book.source_count ?? 0);
  return [...books].sort((a, b) => sizeOf(b) - sizeOf(a)).at(0)?.id;
}
