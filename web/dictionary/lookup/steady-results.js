import { isOwnEntry } from '../search/hits.js';
import { historyIdentity } from './history.js';

/** @param {SearchHit} hit */
export function rowIdentity(hit) {
  if (isOwnEntry(hit)) return hit.result_key;
  if (hit.user_entry_id) return historyIdentity(hit);
  return `${hit.content_type}:${hit.display_text.normalize('NFKC').trim().toLowerCase()}`;
}

/**
 * Keeps the list still under the learner's eyes while slower sources answer: a row keeps its place among its
 * equals and the meaning it first showed, and only gains details.
 */
export function createSteadyResults() {
  /** @type {Map<string, string>} */
  const firstMeanings = new Map();
  /** @type {string[]} */
  let order = [];

  /** @param {readonly SearchHit[]} results */
  return function arrange(results) {
    const latest = new Map(results.map((hit) => [rowIdentity(hit), hit]));
    const rows = [...new Set([...order, ...latest.keys()])].flatMap((identity) => {
      const hit = latest.get(identity);
      if (!hit) return [];
      const meaning = firstMeanings.get(identity) || hit.meaning_zh;
      firstMeanings.set(identity, meaning);
      return { ...hit, meaning_zh: meaning };
    });
    rows.sort((a, b) => (a.match_score ?? 0) - (b.match_score ?? 0));
    order = rows.map(rowIdentity);
    return rows;
  };
}
