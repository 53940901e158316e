import { isUuid } from '../../lib/ids.js';
import { oneOf } from '../../lib/values.js';
import { invalid } from './failures.js';

/** @import { Row, Target } from './types.js' */

const CONTENT_TYPES = /** @type {const} */ (['word', 'phrase', 'unmatched']);
const PHRASE_KEY = /^phr_[0-9a-f]{16}$/;
const LONGEST_KEY = 300;
const LONGEST_DISPLAY_TEXT = 300;
const LONGEST_MEANING = 2000;

/** @param {string} message */
const invalidTarget = (message) => invalid(message, 'INVALID_TARGET');

/** @param {unknown} value */
const uuidOrNull = (value) => (isUuid(value) ? value.toLowerCase() : null);

/**
 * Takes a study item, a dictionary hit or a stored record.
 * @param {Row} item
 * @returns {Target}
 */
export function targetOf(item) {
  const type = contentTypeOf(item ?? {});
  return {
    content_type: type,
    target_key: checkedKey(type, item?.target_key || impliedKey(type, item ?? {})),
    word_id: type === 'word' ? uuidOrNull(item.word_id ?? item.wordId) : null,
    phrase_id: type === 'phrase' ? uuidOrNull(item.phrase_id ?? item.phraseId) : null,
    user_entry_id: type === 'unmatched' ? uuidOrNull(item.user_entry_id ?? item.userEntryId) : null,
  };
}

/** @param {Row} item */
export function targetKey(item) {
  const target = targetOf(item);
  return `${target.content_type}:${target.target_key}`;
}

/**
 * The texts by which a list shows a target.
 * @param {Row} item
 */
export function labelsOf(item) {
  /** @type {(text: unknown, longest: number) => string} */
  const cut = (text, longest) => [...String(text || '')].slice(0, longest).join('');
  const displayText = item.display_text || item.displayText || item.word || item.lemma || item.display;
  return {
    display_text: cut(displayText, LONGEST_DISPLAY_TEXT),
    meaning_zh: cut(item.meaning_zh || item.meaningZh || item.meaning || item.raw_meaning, LONGEST_MEANING),
  };
}

/**
 * All that is kept about a favourite, so that it can be shown without its book.
 * @param {Row} item
 * @param {boolean} isFavorite
 */
export function favoriteBody(item, isFavorite) {
  return {
    ...targetOf(item),
    ...labelsOf(item),
    is_favorite: isFavorite,
    ipa_us: String(item.ipa_us || item.ipaUs || ''),
    ipa_uk: String(item.ipa_uk || item.ipaUk || ''),
    source_label: String(item.source_label || item.sourceLabel || ''),
    search_pack_version: String(item.search_pack_version || item.pack_version || ''),
    user_wordbook_id: uuidOrNull(item.user_wordbook_id ?? item.userWordbookId),
    revision_id: uuidOrNull(item.revision_id ?? item.revisionId),
    revision_item_id: uuidOrNull(item.revision_item_id ?? item.revisionItemId),
  };
}

/**
 * A caller that knows only the target must not blank the texts that are kept about it.
 * @param {Row} body
 * @param {Row | null} known
 * @returns {Row}
 */
export function withKnownDetails(body, known) {
  const filled = Object.entries(body).map(([name, value]) => {
    const isBlank = value === '' || value === null;
    return [name, isBlank ? (known?.[name] ?? value) : value];
  });
  const details = Object.fromEntries(filled);
  return { ...details, display_text: details.display_text || body.target_key };
}

/** @param {Row} item */
function contentTypeOf(item) {
  const named = item.content_type || item.contentType || item.entityType;
  if (named) {
    const type = oneOf(named, CONTENT_TYPES, null);
    if (!type) throw invalidTarget('词条标识无效');
    return type;
  }
  if (item.user_entry_id || item.userEntryId) return 'unmatched';
  return item.phrase_id || item.phraseId ? 'phrase' : 'word';
}

/**
 * @param {Target['content_type']} type
 * @param {Row} item
 */
function impliedKey(type, item) {
  if (type === 'unmatched') return item.user_entry_id || item.userEntryId;
  if (type === 'phrase') return item.phrase_key || item.phraseKey || item.officialKey;
  return item.officialKey || item.normalized_lemma || item.normalizedLemma || item.word || item.display_text;
}

/**
 * @param {Target['content_type']} type
 * @param {unknown} value
 */
function checkedKey(type, value) {
  const key = String(value ?? '')
    .normalize('NFKC')
    .trim();
  if (!key || key.length > LONGEST_KEY || /\p{Cc}/u.test(key)) throw invalidTarget('词条标识无效');
  if (type === 'phrase') {
    if (!PHRASE_KEY.test(key) && !isUuid(key)) throw invalidTarget('词组标识无效');
    return key;
  }
  const lowered = key.toLocaleLowerCase('en');
  if (type === 'unmatched' && !isUuid(key)) throw invalidTarget('导入词条标识无效');
  return lowered;
}
