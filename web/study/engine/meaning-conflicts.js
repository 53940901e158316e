// Whether a wrong option would be a right answer too.
import { keyOf } from '../../lib/items.js';
import {
  bareText,
  labelOfPartOfSpeech,
  meaningEntries,
  senseKey,
  wordClassesOf,
} from '../../lib/meanings.js';

/** @import { Meaningful } from '../../lib/meanings.js' */

/**
 * @typedef {object} SynonymGroup The words that share one sense of a word.
 * @property {string} meaning
 * @property {string} [partOfSpeech]
 * @property {{ word: string, meaning: string, distinction?: string }[]} items
 *
 * @typedef {{ key: string, concept: string, stem: string, wordClasses: string[] }} Sense
 */

/** A sense that contains any of a concept's aliases belongs to it. */
const CORE_SENSE_ALIASES = Object.entries({
  边界: /边界|国界|边境|国境|疆界|边疆|边陲/,
  开始: /开始|开端|起始|着手/,
  结束: /结束|完成|终止|完毕/,
  购买: /购买|买|购置/,
  影响: /影响|作用/,
  帮助: /帮助|协助|援助/,
  选择: /选择|挑选|选取/,
  改变: /改变|变化|变更/,
  基础: /基本|基础/,
  惊讶: /惊讶|惊奇|吃惊|大吃一惊|震惊|惊愕|诧异/,
  疲惫: /筋疲力尽|精疲力竭|精疲力尽|疲惫不堪|疲惫|疲倦|劳累|耗尽/,
  奖项: /奖|奖品|奖项|奖赏|奖励/,
});
const GRAMMAR_AROUND_SENSE = /^(?:使人|令人|让人|使|令|让|感到|变得)|的$/g;
const SHARED_CHARACTERS = 0.8;
const SHARED_SENSES = 0.5;
const JACCARD_LIMIT = 0.4;
const MIN_CONTAINED_LABEL = 4;
/** These label a pattern, not a kind of word. */
const NOT_WORD_CLASSES = ['usage', 'idm'];

/** @type {WeakMap<object, Sense[]>} */
const sensesByEntries = new WeakMap();

/** @param {Meaningful} item */
function sensesOf(item) {
  const entries = meaningEntries(item);
  const senses =
    sensesByEntries.get(entries) ??
    entries.flatMap(({ label, senses: texts }) => texts.map((text) => describeSense(text, label)));
  sensesByEntries.set(entries, senses);
  return senses;
}

/**
 * @param {string} text
 * @param {string} label
 * @returns {Sense}
 */
function describeSense(text, label) {
  const key = senseKey(text);
  const concept = CORE_SENSE_ALIASES.find(([, aliases]) => aliases.test(key))?.[0] ?? key;
  return { key, concept, stem: key.replace(GRAMMAR_AROUND_SENSE, ''), wordClasses: classesOf(label) };
}

/** @param {string} label */
function classesOf(label) {
  return wordClassesOf(label).filter((name) => !NOT_WORD_CLASSES.includes(name));
}

/**
 * @param {Sense} a
 * @param {Sense} b
 */
function sensesAreTooSimilar(a, b) {
  if (a.concept === b.concept) return true;
  const [shorter, longer] = byLength(a.stem, b.stem);
  if (shorter.length >= 2 && longer.includes(shorter)) return true;
  if (shorter.length < 3) return false;
  const [first, second] = [new Set(shorter), new Set(longer)];
  return overlap(first, second) >= SHARED_CHARACTERS * Math.min(first.size, second.size);
}

/**
 * @param {Meaningful} first
 * @param {Meaningful} second
 * @param {boolean} [strict] one pair of similar senses is enough
 */
export function meaningsConflict(first, second, strict = false) {
  const [a, b] = [sensesOf(first), sensesOf(second)];
  if (!a.length || !b.length) return false;
  if (strict) return a.some((own) => b.some((other) => sensesAreTooSimilar(own, other)));

  const [keysA, keysB] = [a, b].map((senses) => new Set(senses.map(({ key }) => key)));
  const shared = overlap(keysA, keysB);
  if (shared >= SHARED_SENSES * Math.min(keysA.size, keysB.size)) return true;
  if (shared >= JACCARD_LIMIT * (keysA.size + keysB.size - shared)) return true;
  return a.some(({ concept }) => isMainConcept(concept, a) && isMainConcept(concept, b));
}

/**
 * @param {Meaningful} first
 * @param {Meaningful} second
 */
export function shareASense(first, second) {
  return sensesOf(first).some(({ key }) => sensesOf(second).some((other) => other.key === key));
}

/**
 * @param {string} concept
 * @param {Sense[]} senses
 */
function isMainConcept(concept, senses) {
  return senses.filter((sense) => sense.concept === concept).length >= SHARED_SENSES * senses.length;
}

/**
 * Whether the candidate is a listed synonym of the target, in a sense that both of them show.
 * @param {Meaningful} target
 * @param {Record<string, any>} candidate
 * @param {readonly SynonymGroup[]} [groups] the target's
 */
export function synonymMeaningsConflict(target, candidate, groups = []) {
  /** @param {unknown} text */
  const plain = (text) => keyOf(text).normalize('NFKC');
  const word = plain(candidate.word ?? candidate.lemma);
  return groups.some(({ meaning, partOfSpeech, items }) => {
    const wordClasses = classesOf(labelOfPartOfSpeech(partOfSpeech));
    const listed = items.some(
      (item) => plain(item.word) === word && hasSense(candidate, item.meaning, wordClasses),
    );
    return listed && hasSense(target, meaning, wordClasses);
  });
}

/**
 * @param {Meaningful} item
 * @param {string} meaning
 * @param {string[]} wordClasses
 */
function hasSense(item, meaning, wordClasses) {
  const wanted = sensesOf(meaning);
  return sensesOf(item).some((sense) => {
    const unconstrained = !wordClasses.length || !sense.wordClasses.length;
    const sameClass = unconstrained || sense.wordClasses.some((name) => wordClasses.includes(name));
    return sameClass && wanted.some((other) => sensesAreTooSimilar(sense, other));
  });
}

/**
 * Whether a learner could not tell two buttons apart.
 * @param {string} first
 * @param {string} second
 */
export function labelsAreAmbiguous(first, second) {
  const [shorter, longer] = byLength(bareText(first), bareText(second));
  return (
    !shorter || shorter === longer || (shorter.length >= MIN_CONTAINED_LABEL && longer.includes(shorter))
  );
}

/**
 * @param {string} a
 * @param {string} b
 */
function byLength(a, b) {
  return a.length <= b.length ? [a, b] : [b, a];
}

/**
 * @param {Set<string>} a
 * @param {Set<string>} b
 */
function overlap(a, b) {
  return [...a].filter((value) => b.has(value)).length;
}
