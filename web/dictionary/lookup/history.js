// The words that an account has opened from the lookup, newest first.
import { readJson, writeJson } from '../../lib/storage.js';

const KEY_PREFIX = 'lumaquill_lookup_history_v1:';
const MOST_ENTRIES = 10;
const LONGEST_FIELD = 300;
const LONGEST_MEANING = 2000;
const TEXT_FIELDS = [
  ...['result_key', 'content_type', 'word_id', 'phrase_id', 'user_entry_id', 'target_key', 'display_text'],
  ...['meaning_zh', 'ipa_us', 'ipa_uk', 'source_label', 'search_pack_version', 'pack_version'],
];

/** @param {SearchHit} hit */
export function historyIdentity(hit) {
  const id = hit.user_entry_id || hit.target_key || hit.word_id || hit.phrase_id || hit.display_text;
  return `${hit.content_type || 'word'}:${id}`;
}

/**
 * When the storage refuses, the list lasts as long as this object.
 * @param {Pick<Storage, 'getItem' | 'setItem'>} storage
 * @param {string} ownerId
 */
export function openHistory(storage, ownerId) {
  const key = KEY_PREFIX + ownerId;
  let entries = read();

  /** @returns {SearchHit[]} */
  function read() {
    const stored = readJson(storage, key);
    return (Array.isArray(stored) ? stored : [])
      .filter((hit) => typeof hit?.display_text === 'string' && hit.display_text.length <= LONGEST_FIELD)
      .slice(0, MOST_ENTRIES)
      .map(savedForm);
  }

  /** @param {SearchHit[]} next */
  function store(next) {
    entries = next.slice(0, MOST_ENTRIES);
    writeJson(storage, key, entries);
  }

  /** @param {SearchHit} hit */
  const without = (hit) => entries.filter((entry) => !isSameEntry(entry, hit));

  return {
    ownerId,
    entries: () => entries,
    /** @param {SearchHit} hit */
    add: (hit) => store([savedForm(hit), ...without(hit)]),
    /** @param {SearchHit} hit */
    remove: (hit) => store(without(hit)),
  };
}

/**
 * The book names a word by its id, and the pack by its key: it is one word all the same.
 * @param {SearchHit} a
 * @param {SearchHit} b
 */
function isSameEntry(a, b) {
  const official = !a.user_entry_id && !b.user_entry_id && a.content_type === b.content_type;
  return historyIdentity(a) === historyIdentity(b) || (official && a.display_text === b.display_text);
}

/**
 * Only texts are kept, never the study item itself.
 * @param {Record<string, any>} hit
 * @returns {SearchHit}
 */
function savedForm(hit) {
  const texts = TEXT_FIELDS.filter((name) => typeof hit[name] === 'string').map((name) => [
    name,
    hit[name].slice(0, name === 'meaning_zh' ? LONGEST_MEANING : LONGEST_FIELD),
  ]);
  return {
    content_type: 'word',
    ...Object.fromEntries(texts),
    ...(hit.search_pack === true && { search_pack: true }),
  };
}
