/**
 * @typedef {object} Target A word or phrase of the index.
 * @property {'word' | 'phrase'} type
 * @property {string} key
 * @property {string} display
 * @property {string} meaningZh
 * @property {string} ipaUs
 * @property {string} ipaUk
 * @property {boolean} searchPack known only from the search pack
 *
 * @typedef {'exact' | 'inflection' | 'variant' | 'phrase' | 'ambiguous' | 'unmatched'} LocalMatchType
 * @typedef {{ matchType: LocalMatchType, targets: Target[] }} Resolution
 * @typedef {{ phrase?: Target, next: Map<string, PhraseNode> }} PhraseNode
 * @typedef {{ stage: string, target: Target, confidence: number }} Alias
 */

const SCHEMA_VERSIONS = [1, 2];
/** @type {[stage: string, LocalMatchType][]} In the order in which they are tried. */
const ALIAS_STAGES = [
  ['inflection', 'inflection'],
  ['spelling_variant', 'variant'],
];

/**
 * Arranges the rows of material_match_index.json for looking up.
 * @param {Record<string, any>} index
 */
export function readMatchIndex(index) {
  if (!SCHEMA_VERSIONS.includes(index?.schema_version) || ![index.w, index.p, index.a].every(Array.isArray)) {
    throw new Error('材料匹配索引格式不受支持');
  }
  /** @type {Record<string, Map<string, Target>>} */
  const byKey = { word: new Map(), phrase: new Map() };
  /** @type {Map<string, Target>} */
  const phrasesByText = new Map();
  /** @type {Map<string, Alias[]>} */
  const aliases = new Map();
  /** @type {PhraseNode} */
  const phraseTrie = { next: new Map() };

  for (const [key, display, meaningZh, ipaUs, ipaUk, flag] of index.w) {
    byKey.word.set(key, { type: 'word', key, display, meaningZh, ipaUs, ipaUk, searchPack: flag === 1 });
  }
  for (const [text, display, key, meaningZh] of index.p) {
    /** @type {Target} */
    const phrase = { type: 'phrase', key, display, meaningZh, ipaUs: '', ipaUk: '', searchPack: false };
    byKey.phrase.set(key, phrase);
    phrasesByText.set(text, phrase);
    if (text.includes(' ')) nodeFor(phraseTrie, text.split(' ')).phrase = phrase;
  }
  for (const [form, stage, type, key, confidence] of index.a) {
    const target = byKey[type]?.get(key);
    if (target) aliases.set(form, [...(aliases.get(form) ?? []), { stage, target, confidence }]);
  }

  /**
   * @param {string} form normalised
   * @returns {Resolution}
   */
  function resolve(form) {
    const word = byKey.word.get(form);
    if (word) return { matchType: 'exact', targets: [word] };
    for (const [stage, matchType] of ALIAS_STAGES) {
      const targets = targetsOf(aliases.get(form) ?? [], stage);
      if (targets.length) return { matchType: targets.length > 1 ? 'ambiguous' : matchType, targets };
    }
    const phrase = phrasesByText.get(form);
    return phrase ? { matchType: 'phrase', targets: [phrase] } : { matchType: 'unmatched', targets: [] };
  }

  return { resolve, phraseTrie };
}

/**
 * @param {PhraseNode} root
 * @param {string[]} words
 * @returns {PhraseNode}
 */
function nodeFor(root, words) {
  return words.reduce((node, word) => {
    const child = node.next.get(word) ?? { next: new Map() };
    node.next.set(word, child);
    return child;
  }, root);
}

/**
 * @param {Alias[]} aliases
 * @param {string} stage
 */
function targetsOf(aliases, stage) {
  const ranked = aliases
    .filter((alias) => alias.stage === stage)
    .sort(
      (left, right) =>
        right.confidence - left.confidence || left.target.key.localeCompare(right.target.key, 'en'),
    );
  return [...new Set(ranked.map(({ target }) => target))];
}
