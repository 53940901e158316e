// When two hits are the same entry, and which of them comes first.
import { withoutRadicalForms } from '../../lib/radicals.js';

export const MOST_RESULTS = 24;

/** @param {unknown} text */
export function normalizeDictionarySearchText(text) {
  return withoutRadicalForms(
    String(text ?? '')
      .normalize('NFKC')
      .toLowerCase(),
  );
}

/** @param {unknown} text */
export function searchKey(text) {
  return normalizeDictionarySearchText(text).trim();
}

/** @param {SearchHit} hit */
export function isOwnEntry(hit) {
  return Boolean(hit.result_key?.startsWith('user:'));
}

/**
 * A word found in the book, in the pack and on the server counts once.
 * @param {SearchHit} hit
 */
export function dictionaryResultIdentity(hit) {
  const type = hit.content_type;
  if (isOwnEntry(hit)) return hit.result_key;
  if (type === 'unmatched') return `unmatched:${hit.user_entry_id || hit.display_text}`;
  const text = searchKey(hit.display_text);
  if (text) return `${type}:display:${text}`;
  return `${type}:${type === 'phrase' ? hit.phrase_id : hit.word_id || hit.target_key}`;
}

const english = new Intl.Collator('en');

/** @type {(a: SearchHit, b: SearchHit) => number} */
const byRank = (a, b) =>
  (a.match_score ?? 0) - (b.match_score ?? 0) ||
  a.display_text.length - b.display_text.length ||
  english.compare(a.display_text, b.display_text);

/**
 * The best hit of each entry, best first. Of equal hits the earlier one stays.
 * @param {readonly SearchHit[]} hits
 * @param {number} limit
 */
export function bestHits(hits, limit) {
  /** @type {Map<string, SearchHit>} */
  const kept = new Map();
  for (const hit of [...hits].sort(byRank)) {
    const identity = dictionaryResultIdentity(hit);
    const earlier = kept.get(identity);
    if (earlier) kept.set(identity, withFullerMeaning(earlier, hit));
    else if (kept.size < limit) kept.set(identity, hit);
  }
  return [...kept.values()];
}

/**
 * A book often gives only part of what the pack says.
 * @param {SearchHit} kept
 * @param {SearchHit} later
 */
function withFullerMeaning(kept, later) {
  if (!later.search_pack || kept.search_pack) return kept;
  const [own, fuller] = [searchKey(kept.meaning_zh), searchKey(later.meaning_zh)];
  return own && fuller !== own && fuller.includes(own) ? { ...kept, meaning_zh: later.meaning_zh } : kept;
}
