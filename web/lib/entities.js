// Items and records come from the page, the server and old stores, each with its own names for these fields.

/** @typedef {Record<string, any> | null | undefined} Entity */

const UNMATCHED_NAMES = ['unmatched', 'user_entry', 'user-entry', 'user_vocabulary_entry'];
const OWN_ID_FIELDS = {
  word: ['wordId', 'word_id'],
  phrase: ['phraseId', 'phrase_id'],
  unmatched: ['userEntryId', 'user_entry_id'],
};
const GENERAL_ID_FIELDS = ['entityId', 'entity_id', 'contentId', 'content_id', 'id'];

/**
 * @param {Entity} item
 * @param {string} [fallback]
 * @returns {ContentType}
 */
export function entityTypeOf(item, fallback = 'word') {
  const named = item?.entityType || item?.entity_type || item?.contentType || item?.content_type;
  // Asked of every record in a long history, which nearly always carries one of these already.
  if (named === 'word' || named === 'phrase' || named === 'unmatched') return named;
  if (!named && (item?.phraseId || item?.phrase_id)) return 'phrase';
  if (!named && (item?.userEntryId || item?.user_entry_id)) return 'unmatched';
  const name = String(named || fallback).toLowerCase();
  if (name === 'phrase') return 'phrase';
  return UNMATCHED_NAMES.includes(name) ? 'unmatched' : 'word';
}

/**
 * Empty when the item has none.
 * @param {Entity} item
 * @param {string} [fallbackType]
 */
export function entityIdOf(item, fallbackType) {
  const hasValue = (/** @type {string} */ name) => item?.[name];
  const field =
    OWN_ID_FIELDS[entityTypeOf(item, fallbackType)].find(hasValue) ?? GENERAL_ID_FIELDS.find(hasValue);
  return field ? String(item?.[field]).trim() : '';
}

/**
 * Two items are the same exactly when these are equal.
 * @param {Entity} item
 * @param {string} [fallbackType]
 */
export function identityOf(item, fallbackType) {
  return `${entityTypeOf(item, fallbackType)}:${entityIdOf(item, fallbackType)}`;
}

/**
 * @param {Record<string, Entity>} progressById keyed by identity or by bare id
 * @param {Entity} item
 * @param {string} [fallbackType]
 */
export function recordFor(progressById, item, fallbackType) {
  return progressById[identityOf(item, fallbackType)] ?? progressById[entityIdOf(item, fallbackType)];
}

/**
 * The fields that name an item and its book, by its type.
 * @param {Entity} item
 * @param {string} [fallbackType]
 */
export function identityFields(item, fallbackType) {
  const contentType = entityTypeOf(item, fallbackType);
  const id = entityIdOf(item, fallbackType);
  const own = {
    word: { wordId: id, bookId: item?.bookId ?? item?.book_id ?? null },
    phrase: { phraseId: id, phraseBookId: item?.phraseBookId ?? item?.phrase_book_id ?? null },
    unmatched: { userEntryId: id, revisionId: item?.revisionId ?? item?.revision_id ?? null },
  };
  return { entityType: contentType, contentType, contentId: id, ...own[contentType] };
}
