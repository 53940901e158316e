// Finds the vocabulary of an English text, without the text leaving this computer.
import { lexicalTypeOf, normalizeVocabularyText } from '../../lib/vocabulary-text.js';
import { readMatchIndex } from './match-index.js';
import { STOP_WORDS } from './stop-words.js';
import { cleanMaterialText, tokenize } from './tokens.js';

/** @import { PhraseNode, Resolution, Target } from './match-index.js' */
/** @import { Token } from './tokens.js' */
/** @typedef {ReturnType<typeof newCandidate>} MaterialCandidate */
/** @typedef {Resolution & { form: string, start: number }} Occurrence */

export { STOP_WORDS, cleanMaterialText };

const MOST_CHARACTERS = 500_000;
const MOST_TOKENS = 50_000;
const MOST_CANDIDATES = 5000;
const MOST_OBSERVED_FORMS = 8;

/** @param {Record<string, any>} index the content of material_match_index.json */
export function createMatcher(index) {
  const { resolve, phraseTrie } = readMatchIndex(index);

  /**
   * @param {string} text
   * @param {Token[]} tokens
   * @returns {Generator<Occurrence>}
   */
  function* occurrences(text, tokens) {
    for (let at = 0; at < tokens.length; at += 1) {
      const { form, key, start } = tokens[at];
      const longest = longestPhrase(phraseTrie, text, tokens, at);
      if (longest) {
        const words = tokens.slice(at, longest.last + 1).map((token) => token.form);
        yield { matchType: 'phrase', targets: [longest.phrase], form: words.join(' '), start };
        at = longest.last;
      } else {
        yield { ...resolve(key), form, start };
      }
    }
  }

  /**
   * Throws, in words for the learner, when the text is empty or over a limit.
   * @param {string} material
   * @param {{ maxCandidates?: number }} [options]
   */
  function analyze(material, { maxCandidates = MOST_CANDIDATES } = {}) {
    const text = cleanMaterialText(material);
    if (!text) throw new Error('没有可分析的英文内容');
    if (text.length > MOST_CHARACTERS)
      throw new Error(`材料文字过长，最多支持 ${MOST_CHARACTERS.toLocaleString('en-US')} 个字符`);
    const tokens = tokenize(text);
    if (!tokens.length) throw new Error('没有识别到英文单词');
    if (tokens.length > MOST_TOKENS)
      throw new Error(`材料单词过多，最多支持 ${MOST_TOKENS.toLocaleString('en-US')} 个`);

    const candidates = group(occurrences(text, tokens));
    if (candidates.length > maxCandidates)
      throw new Error(`候选词过多（${candidates.length}），请缩短材料后重试`);
    candidates.sort(byUsefulness).forEach((candidate, position) => (candidate.sourceOrder = position + 1));
    return { candidates, tokenCount: tokens.length };
  }

  return { analyze };
}

/**
 * @param {PhraseNode} trie
 * @param {string} text
 * @param {Token[]} tokens
 * @param {number} first
 */
function longestPhrase(trie, text, tokens, first) {
  let longest = null;
  let node = trie.next.get(tokens[first].key);
  for (let last = first + 1; node && last < tokens.length; last += 1) {
    const punctuation = text.slice(tokens[last - 1].end, tokens[last].start).trim();
    node = punctuation ? undefined : node.next.get(tokens[last].key);
    if (node?.phrase) longest = { phrase: node.phrase, last };
  }
  return longest;
}

/**
 * A form that may belong to several words counts once for each.
 * @param {Iterable<Occurrence>} occurrences
 */
function group(occurrences) {
  /** @type {Map<string, MaterialCandidate>} */
  const groups = new Map();
  for (const occurrence of occurrences) {
    const { targets, form } = occurrence;
    for (const target of targets.length ? targets : [null]) {
      const identity = target ? `${target.type}:${target.key}` : `unmatched:${normalizeVocabularyText(form)}`;
      const candidate = groups.get(identity) ?? newCandidate(identity, target, occurrence);
      groups.set(identity, candidate);
      candidate.frequency += 1;
      const forms = candidate.observedForms;
      if (forms.length < MOST_OBSERVED_FORMS && !forms.includes(form)) forms.push(form);
    }
  }
  return [...groups.values()];
}

/**
 * @param {string} identity
 * @param {Target | null} target
 * @param {Occurrence} first
 */
function newCandidate(identity, target, { form, start, matchType, targets }) {
  const inputText = target?.display ?? form;
  const normalizedText = normalizeVocabularyText(inputText);
  const stopword = STOP_WORDS.has(normalizedText);
  return {
    identity,
    inputText,
    normalizedText,
    lexicalType: target?.type ?? lexicalTypeOf(inputText),
    localMatchType: matchType,
    localTargetType: target?.type ?? null,
    localTargetKey: target?.key ?? null,
    ambiguous: matchType === 'ambiguous',
    localCandidates: targets,
    meaningZh: target?.meaningZh ?? '',
    ipaUs: target?.ipaUs ?? '',
    ipaUk: target?.ipaUk ?? '',
    searchPack: target?.searchPack ?? false,
    resultKey: target?.type === 'word' ? `pack:word:${target.key}` : null,
    frequency: 0,
    observedForms: /** @type {string[]} */ ([]),
    firstOccurrence: start,
    stopword,
    selected: !stopword && normalizedText.length > 1,
    sourceOrder: 0,
  };
}

/**
 * @param {MaterialCandidate} left
 * @param {MaterialCandidate} right
 */
function byUsefulness(left, right) {
  return (
    Number(left.stopword) - Number(right.stopword) ||
    Number(right.lexicalType === 'phrase') - Number(left.lexicalType === 'phrase') ||
    right.frequency - left.frequency ||
    left.firstOccurrence - right.firstOccurrence ||
    left.normalizedText.localeCompare(right.normalizedText, 'en')
  );
}
