import { contentTypeOf, wordIdOf } from '../../lib/items.js';
import { meaningLines, meaningText } from '../../lib/meanings.js';
import { bestHits, normalizeDictionarySearchText as normalize, searchKey } from './hits.js';

const SCORES = { equal: 0, prefix: 10, inside: 20, meaning: 40, wordAlias: 60, phraseAlias: 61 };

/**
 * The best matches among the items of a book.
 * @param {readonly StudyItem[]} items
 * @param {{ query: string, aliasTargets?: Set<string>, bookTitle: string, limit: number }} search the query as a search key
 * @returns {SearchHit[]}
 */
export function bookHits(items, { query, aliasTargets, bookTitle, limit }) {
  const hits = items.flatMap((item) => {
    const score = scoreOf(item, query, aliasTargets);
    return score === null ? [] : hitOf(item, score, bookTitle);
  });
  // One letter matches half a book, so only the meanings of those that are shown get parsed.
  return bestHits(hits, limit).map((hit) => ({ ...hit, meaning_zh: meaningOf(hit.local_item) }));
}

/**
 * @param {StudyItem} item
 * @param {string} query
 * @param {Set<string>} [aliasTargets]
 */
function scoreOf(item, query, aliasTargets) {
  const word = normalize(item.word);
  if (word === query) return SCORES.equal;
  if (word.includes(query)) return word.startsWith(query) ? SCORES.prefix : SCORES.inside;
  if (meaningContains(item, query)) return SCORES.meaning;
  const type = contentTypeOf(item);
  if (!aliasTargets?.has(`${type}:${targetKeyOf(item)}`)) return null;
  return type === 'phrase' ? SCORES.phraseAlias : SCORES.wordAlias;
}

/**
 * @param {StudyItem} item
 * @param {string} query
 */
function meaningContains(item, query) {
  // Looking at the raw text first spares parsing thousands of meanings for each query.
  return normalize(meaningText(item)).includes(query) && normalize(meaningOf(item)).includes(query);
}

/** @param {StudyItem | undefined} item */
function meaningOf(item) {
  return meaningLines(item).join('；');
}

/** @param {StudyItem} item */
function targetKeyOf(item) {
  if (item.officialKey) return item.officialKey.trim();
  if (item.userEntryId) return '';
  return contentTypeOf(item) === 'phrase' ? (item.phraseKey ?? '').trim() : searchKey(item.normalizedLemma);
}

/**
 * @param {StudyItem} item
 * @param {number} score
 * @param {string} bookTitle
 * @returns {SearchHit}
 */
function hitOf(item, score, bookTitle) {
  const [type, id] = [contentTypeOf(item), wordIdOf(item)];
  return {
    result_key: `local:${type}:${id ?? searchKey(item.word)}`,
    content_type: type,
    word_id: type === 'word' ? id : null,
    phrase_id: type === 'phrase' ? id : null,
    user_entry_id: type === 'unmatched' ? id : null,
    display_text: item.word,
    meaning_zh: '',
    ipa_us: item.ipaUs ?? '',
    ipa_uk: item.ipaUk ?? '',
    source_label: item.bookName || bookTitle,
    match_score: score,
    local_item: item,
  };
}
