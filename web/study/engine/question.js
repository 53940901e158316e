// A multiple-choice question whose wrong options are tempting, and wrong.
import { identityFields } from '../../lib/entities.js';
import { isLabelled, representativeMeaning, shownMeaningLines } from '../../lib/meanings.js';
import { profileOf, rankCandidates } from './candidates.js';
import {
  labelsAreAmbiguous,
  meaningsConflict,
  shareASense,
  synonymMeaningsConflict,
} from './meaning-conflicts.js';
import { rangeRandom, shuffle } from './random.js';

/** @import { Candidate, Profile } from './candidates.js' */
/** @import { Random } from './random.js' */

/**
 * @typedef {object} QuestionOptions
 * @property {Random} [random]
 * @property {readonly string[]} [previousDistractorIds] shown with this item last time
 * @property {readonly string[]} [excludedDistractorIds] ids or identities
 * @property {Iterable<string>} [confusionWords] easily confused with the target
 * @property {ReadonlyMap<string, import('./personal-signal.js').ConfusionRelation>} [confusionRelations]
 * @property {ReadonlyMap<string, import('./personal-signal.js').ConfusionStat>} [personalConfusionStats]
 * @property {readonly import('./meaning-conflicts.js').SynonymGroup[]} [synonymGroups]
 * @property {number} [explorationRate] how often a less likely candidate gets a chance
 * @property {number} [now]
 * @property {ContentType} [entityType] for items that do not say
 */

const DISTRACTORS = 3;
const PERSONALISED_SHORTLIST = 24;
const DEFAULT_EXPLORATION_RATE = 0.16;
const SCORE_WEIGHT = 0.45;
const MIN_DRAW_WEIGHT = 0.08;
const NOVELTY = { inCooldown: 0.1, shownLastTime: 0.16 };

/**
 * @param {Record<string, any>} item
 * @param {readonly Record<string, any>[]} pool
 * @param {Direction} direction
 * @param {QuestionOptions} [options]
 */
export function generateQuestion(item, pool, direction, options = {}) {
  const { random = Math.random, explorationRate = DEFAULT_EXPLORATION_RATE } = options;
  const target = profileOf(item, options.entityType);
  const prompt = direction === 'zh_to_en' ? shownMeaningLines(item).join('\n') : target.text;
  if (!target.id || !prompt || !labelOf(target, direction)) {
    throw new Error(target.type === 'phrase' ? '当前词组缺少可用于出题的内容' : '当前词缺少可用于出题的内容');
  }

  const personalised =
    target.type === 'word' && Boolean(options.confusionRelations ?? options.personalConfusionStats);
  const ranked = rankCandidates(target, pool, direction, { ...options, personalised, random });
  const wanted = personalised ? PERSONALISED_SHORTLIST : DISTRACTORS;
  const safe = unambiguous(target, ranked, { direction, wanted, synonymGroups: options.synonymGroups });
  if (!safe.length) throw new Error('当前词暂时无法生成无歧义选项');

  const distractors = personalised ? draw(safe, explorationRate, random) : safe;
  const shown = [target, ...distractors.map(({ profile }) => profile)];
  // A learner's own meaning seldom names a part of speech. The one option without would be the answer.
  const labelled = shown.every(({ item }) => isLabelled(item)) || !shown.some(({ item }) => isLabelled(item));
  const choices = shown.map((profile) => ({
    ...identityFields(profile.item, profile.type),
    text: profile.text,
    label: labelOf(profile, direction, labelled),
    meaningLabel: representativeMeaning(profile.item),
    correct: profile === target,
  }));
  return {
    direction,
    prompt,
    options: shuffle(choices, random),
    distractorIds: distractors.map(({ profile }) => profile.id),
    distractorIdentities: distractors.map(({ profile }) => profile.identity),
    distractorSignals: distractors.map(({ signal }) => signal),
    optionGeneratorVersion: personalised ? 'personalized-static-v1' : 'legacy-static-v1',
  };
}

/**
 * @param {Profile} profile
 * @param {Direction} direction
 * @param {boolean} [labelled] with the parts of speech
 */
function labelOf({ item, text }, direction, labelled = true) {
  return direction === 'zh_to_en' ? text : representativeMeaning(item, undefined, undefined, { labelled });
}

/**
 * The best candidates that can be mistaken neither for the answer nor for each other.
 * @param {Profile} target
 * @param {readonly Candidate[]} ranked
 * @param {{ direction: Direction, wanted: number, synonymGroups: QuestionOptions['synonymGroups'] }} options
 */
function unambiguous(target, ranked, { direction, wanted, synonymGroups }) {
  const isWord = target.type === 'word';
  const labels = [labelOf(target, direction)];
  /** @type {Candidate[]} */
  const accepted = [];
  for (const candidate of ranked) {
    const { item } = candidate.profile;
    if (shareASense(target.item, item) || meaningsConflict(target.item, item, isWord)) continue;
    if (isWord && synonymMeaningsConflict(target.item, item, synonymGroups)) continue;
    const label = labelOf(candidate.profile, direction);
    if (labels.some((other) => labelsAreAmbiguous(label, other))) continue;
    if (accepted.some(({ profile }) => meaningsConflict(profile.item, item))) continue;
    labels.push(label);
    if (accepted.push(candidate) === wanted) break;
  }
  return accepted;
}

/**
 * Likelier confusions come up more often, but not in every question.
 * @param {readonly Candidate[]} shortlist
 * @param {number} explorationRate
 * @param {Random} random
 */
function draw(shortlist, explorationRate, random) {
  const left = [...shortlist];
  const explores = left.length > DISTRACTORS && random() < explorationRate;
  const drawn = explores ? left.splice(rangeRandom([DISTRACTORS, left.length - 1], random), 1) : [];
  while (drawn.length < DISTRACTORS && left.length) {
    const weights = left.map(drawWeight);
    let point = random() * weights.reduce((sum, weight) => sum + weight);
    // Rounding may leave the point just past the end: -1 then takes the last one.
    drawn.push(
      ...left.splice(
        weights.findIndex((weight) => (point -= weight) < 0),
        1,
      ),
    );
  }
  return drawn;
}

/** @param {Candidate} candidate */
function drawWeight({ score, signal, wasShown }) {
  const novelty = signal.inCooldown ? NOVELTY.inCooldown : wasShown ? NOVELTY.shownLastTime : 1;
  return Math.max(MIN_DRAW_WEIGHT, (1 + SCORE_WEIGHT * Math.max(0, score)) * novelty);
}
