import { isUuid } from './ids.js';
import { contentTypeOf, keyOf, wordIdOf } from './items.js';

/** @typedef {ReturnType<typeof favoriteLibraryItem>} LibraryItem */

/**
 * How the private library knows an item. A word is named by its text rather than by its id, so that the same
 * word from a book, the offline dictionary or an own list has one star and one note.
 * @param {Record<string, any>} item a study item, a dictionary hit or one of the library's own records
 */
export function favoriteLibraryItem(item) {
  const type = contentTypeOf(item);
  const id = wordIdOf(item);
  /** @param {ContentType} wanted */
  const idOf = (wanted) => (type === wanted && isUuid(id) ? id : null);
  const text = String(item.display_text || item.displayText || item.word || item.display || '');
  return {
    content_type: type,
    target_key: String(item.target_key || targetKeyOf(type, item, text)),
    word_id: idOf('word'),
    phrase_id: idOf('phrase'),
    user_entry_id: idOf('unmatched'),
    display_text: text,
    meaning_zh: String(item.meaning_zh || item.meaningZh || item.meaning || ''),
    ipa_us: String(item.ipa_us || item.ipaUs || ''),
    ipa_uk: String(item.ipa_uk || item.ipaUk || ''),
    pack_version: String(item.pack_version || item.packVersion || item.search_pack_version || ''),
    source_label: String(
      item.source_label || item.sourceLabel || item.bookName || item.userWordbookTitle || '',
    ),
    revision_id: item.revision_id ?? item.revisionId ?? null,
    revision_item_id: item.revision_item_id ?? item.revisionItemId ?? null,
    user_wordbook_id: item.user_wordbook_id ?? item.userWordbookId ?? null,
  };
}

/**
 * `<type>:<key>`, as the library files it. Two items share a star and a note exactly when these are equal.
 * @param {Record<string, any>} item
 */
export function libraryKeyOf(item) {
  const { content_type: type, target_key: key } = favoriteLibraryItem(item);
  const normalized = key.normalize('NFKC').trim();
  return `${type}:${type === 'phrase' ? normalized : keyOf(normalized)}`;
}

/**
 * @param {ContentType} type
 * @param {Record<string, any>} item
 * @param {string} text
 */
function targetKeyOf(type, item, text) {
  if (type === 'unmatched') return wordIdOf(item) ?? '';
  if (type === 'phrase') return item.phraseKey || item.phrase_key || item.officialKey || wordIdOf(item) || '';
  // In an own book the lemma is the learner's spelling, which may be an inflected form of the official word.
  const official = item.userWordbookId && item.officialKey;
  return keyOf(official || item.wordKey || item.normalizedLemma || item.officialKey || text);
}
