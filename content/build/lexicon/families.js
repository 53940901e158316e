import { uniqueBy } from '../collections.js';
import { commonPrefixLength } from './text.js';

/** @typedef {import('./model.js').Word['derivations'][number]} Derivation */

const SHORTEST_STEM = 3;

/**
 * WordNet also links by meaning alone ("dental" to "tooth"); a learner's word family shares its stem.
 * @param {string} a
 * @param {string} b
 */
function sharesStem(a, b) {
  const shorter = Math.min(a.length, b.length);
  return commonPrefixLength(a, b) >= Math.max(SHORTEST_STEM, Math.ceil(shorter / 2));
}

/**
 * The derivations of each word, in both directions. A link counts only when both words are taught as the parts
 * of speech it joins, which keeps "flower" from "flow" and "number" from "numb".
 * @param {Map<string, { partsOfSpeech: string[], variants: string[] }>} words
 * @param {Map<string, import('./wordnet.js').WordNetEntry>} wordNet
 * @returns {Map<string, Derivation[]>}
 */
export function findDerivations(words, wordNet) {
  /** @type {Map<string, Derivation[]>} */
  const links = new Map([...words.keys()].map((key) => [key, []]));
  for (const [key, word] of words) {
    for (const { key: targetKey, pos, fromPos } of wordNet.get(key)?.derivations ?? []) {
      const isTaught =
        word.partsOfSpeech.includes(fromPos) && words.get(targetKey)?.partsOfSpeech.includes(pos);
      if (!isTaught || !sharesStem(key, targetKey) || word.variants.includes(targetKey)) continue;
      links.get(key)?.push({ key: targetKey, pos });
      links.get(targetKey)?.push({ key, pos: fromPos });
    }
  }
  return new Map([...links].map(([key, found]) => [key, uniqueBy(found, (link) => link.key)]));
}

/**
 * Names each word's family after its most frequent member.
 * @param {Map<string, Derivation[]>} derivations most frequent word first
 * @returns {Map<string, string>}
 */
export function findFamilies(derivations) {
  /** @type {Map<string, string>} */
  const families = new Map();
  for (const head of derivations.keys()) {
    const waiting = [head];
    for (const key of waiting) {
      if (families.has(key)) continue;
      families.set(key, head);
      waiting.push(...(derivations.get(key) ?? []).map((link) => link.key));
    }
  }
  return families;
}
