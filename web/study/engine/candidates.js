// Orders a pool by how good a distractor each item would make.
import { entityIdOf, entityTypeOf } from '../../lib/entities.js';
import { keyOf } from '../../lib/items.js';
import { meaningText, partOfSpeech } from '../../lib/meanings.js';
import { personalizedDistractorSignal } from './personal-signal.js';
import { lettersOf, lookAlikeScore } from './spelling.js';

/** @import { QuestionOptions } from './question.js' */
/** @typedef {ReturnType<typeof describe>} Profile */
/** @typedef {ReturnType<typeof rankCandidates>[number]} Candidate */

const SCORES = { easilyConfused: 2.4, relation: 3, spelling: 1.25, partOfSpeech: 0.35 };
const NO_SIGNAL = personalizedDistractorSignal(null, null, 'en_to_zh');

/** @type {WeakMap<object, Profile>} */
const profiles = new WeakMap();

/**
 * @param {Record<string, any>} item
 * @param {string} [fallbackType]
 */
function describe(item, fallbackType) {
  const [type, id] = [entityTypeOf(item, fallbackType), entityIdOf(item, fallbackType)];
  const text = String(item.word ?? item.display ?? item.lemma ?? '').trim();
  return {
    item,
    type,
    id,
    identity: `${type}:${id}`,
    text,
    key: keyOf(text),
    letters: type === 'phrase' ? '' : lettersOf(text),
    hasMeaning: Boolean(meaningText(item)),
    partOfSpeech: partOfSpeech(item),
    /** @type {number | undefined} */
    order: item.sourceOrder ?? item.source_order ?? item.position ?? item.sequence,
  };
}

/** @type {typeof describe} */
export function profileOf(item, fallbackType) {
  let profile = profiles.get(item);
  if (!profile) profiles.set(item, (profile = describe(item, fallbackType)));
  return profile;
}

/**
 * Own entries are too few to make options of, so they borrow words.
 * @param {ContentType} targetType
 * @param {ContentType} type
 */
export function mayBeOption(targetType, type) {
  return type === targetType || (targetType === 'unmatched' && type === 'word');
}

/**
 * @param {Profile} target
 * @param {readonly Record<string, any>[]} pool
 * @param {Direction} direction
 * @param {QuestionOptions & { personalised: boolean, random: () => number }} options
 */
export function rankCandidates(target, pool, direction, options) {
  const { personalised, random, now } = options;
  const excluded = new Set([...(options.excludedDistractorIds ?? []), target.identity]);
  const previous = new Set(options.previousDistractorIds);
  const easilyConfused = new Set([...(options.confusionWords ?? [])].map(keyOf));
  const relationOf = finderIn(personalised ? options.confusionRelations : undefined);
  const statOf = finderIn(personalised ? options.personalConfusionStats : undefined);

  /**
   * @param {Profile} profile
   * @param {number} index
   */
  function rate(profile, index) {
    const [relation, stat] = [relationOf(profile), statOf(profile)];
    const signal =
      relation || stat ? personalizedDistractorSignal(relation, stat, direction, now) : NO_SIGNAL;
    const confusable = easilyConfused.has(profile.key);
    const spelling = lookAlikeScore(target.letters, profile.letters);
    // Neither naming one is alike too: a learner's own entries then go with each other before borrowed words.
    const sameClass = profile.partOfSpeech === target.partOfSpeech;
    const score =
      SCORES.easilyConfused * Number(confusable) +
      SCORES.relation * signal.baseWeight +
      SCORES.spelling * spelling +
      SCORES.partOfSpeech * Number(sameClass) +
      signal.personalWeight;
    return {
      profile,
      signal,
      score: personalised ? score : 0,
      tier: [confusable, spelling > 0, sameClass, true].indexOf(true),
      wasShown: previous.has(profile.id) || previous.has(profile.identity),
      spelling: confusable ? 0 : spelling,
      distance: Math.abs((profile.order ?? index) - (target.order ?? 0)),
      jitter: random(),
    };
  }

  const candidates = [];
  for (const [index, item] of pool.entries()) {
    const profile = profileOf(item, options.entityType);
    const usable = profile.id && (direction === 'zh_to_en' ? profile.text : profile.hasMeaning);
    if (!usable || !mayBeOption(target.type, profile.type)) continue;
    if (excluded.has(profile.identity) || excluded.has(profile.id)) continue;
    const candidate = rate(profile, index);
    if (!candidate.signal.excluded) candidates.push(candidate);
  }
  return candidates.sort(
    (a, b) =>
      b.score - a.score ||
      a.tier - b.tier ||
      Number(a.wasShown) - Number(b.wasShown) ||
      b.spelling - a.spelling ||
      a.distance - b.distance ||
      a.jitter - b.jitter,
  );
}

/**
 * @template T
 * @param {ReadonlyMap<string, T> | undefined} values by id, identity or lower-case text
 * @returns {(profile: Profile) => T | undefined}
 */
function finderIn(values) {
  if (!values?.size) return () => undefined;
  return ({ id, identity, key }) => values.get(id) ?? values.get(identity) ?? values.get(key);
}
