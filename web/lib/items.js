// A study item is one word, phrase or own entry, as every screen sees it. These read its identity.
import { entityIdOf, entityTypeOf } from './entities.js';
import { progressKeyOf } from './progress-keys.js';

/** @typedef {Record<string, any> | null | undefined} ItemLike An item, a queue item, an option or a record. */

/** @type {[RegExp, string][]} Narrow transcription as learners' dictionaries print it. */
const IPA_FOR_DISPLAY = [
  [/ɹ/g, 'r'],
  [/ɚ([ˈˌ])/g, 'ə$1r'],
  [/ɚ/g, 'ər'],
  [/ɝ/g, 'ɜːr'],
  [/ɛ/g, 'e'],
  [/ɐ/g, 'ə'],
  [/ɾ/g, 't'],
  [/ᵻ/g, 'ɪ'],
];
const IPA_FIELDS = ['ipa', 'ipaUs', 'ipaUk', 'ipa_us', 'ipa_uk'];
const KEYLESS_PREFIXES = { word: 'key:', phrase: 'phrase-key:', unmatched: 'unmatched-key:' };

/** @param {unknown} text */
export function keyOf(text) {
  return String(text ?? '')
    .trim()
    .toLowerCase();
}

/** @param {ItemLike} item */
export function contentTypeOf(item) {
  return entityTypeOf(item);
}

/**
 * The id of an item of any type, or null.
 * @param {ItemLike} item
 */
export function wordIdOf(item) {
  return entityIdOf(item) || null;
}

/** @param {ItemLike} item */
export function wordKeyOf(item) {
  return keyOf(item?.normalizedLemma || item?.word || item?.lemma);
}

/**
 * `<type>:<id>`, or empty without an id. Two items are the same exactly when these are equal.
 * @param {ItemLike} item
 */
export function studyItemCacheKey(item) {
  const id = wordIdOf(item);
  return id ? `${contentTypeOf(item)}:${id}` : '';
}

export { studyItemCacheKey as markStateKey };

/**
 * Where `state.progress` keeps the item's record.
 * @param {ItemLike} item
 */
export function progressStateKey(item) {
  const id = wordIdOf(item);
  return id ? progressKeyOf(contentTypeOf(item), id) : keylessProgressKey(item);
}

/**
 * The key of an item known only by its text, as in older stores.
 * @param {ItemLike} item
 * @param {string} [wordKey] its `wordKeyOf`, when the caller has it already
 */
export function keylessProgressKey(item, wordKey = wordKeyOf(item)) {
  return KEYLESS_PREFIXES[contentTypeOf(item)] + wordKey;
}

/**
 * Whether the item comes from someone's own word book, and so may be cached for its reader only.
 * @param {ItemLike} item
 */
export function isPrivateContent(item) {
  return contentTypeOf(item) === 'unmatched' || Boolean(item?.userEntryId || item?.userWordbookId);
}

/** Whether a transcription needs any of those replacements: a book's thousands of items mostly do not. */
const NARROW_IPA = new RegExp(IPA_FOR_DISPLAY.map(([narrow]) => narrow.source).join('|'));

/** @param {unknown} ipa */
export function displayIpa(ipa) {
  const text = String(ipa ?? '');
  const plain = NARROW_IPA.test(text)
    ? IPA_FOR_DISPLAY.reduce((each, [narrow, usual]) => each.replace(narrow, usual), text)
    : text;
  return plain.trim().replace(/^\/+|\/+$/g, '');
}

/**
 * A copy whose transcriptions are in display form.
 * @template {Record<string, any>} T
 * @param {T} item
 * @returns {T}
 */
export function withDisplayIpa(item) {
  const present = IPA_FIELDS.filter((name) => item[name]);
  return { ...item, ...Object.fromEntries(present.map((name) => [name, displayIpa(item[name])])) };
}
