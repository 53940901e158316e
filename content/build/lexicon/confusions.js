// Pairs of words that learners mistake for each other, which make the hardest fair distractors.
import { groupBy, indexBy } from '../collections.js';
import { glossTermsOf } from './senses.js';
import { deletionKeys, editDistance } from './text.js';

/** @typedef {import('./model.js').Word} Word */

/**
 * @typedef {object} Confusion
 * @property {string} target
 * @property {string} candidate
 * @property {number} weight 0 to 1
 * @property {string[]} types
 * @property {boolean} eligible false when the candidate could also be a right answer
 */

export const CONFUSIONS_FILE = 'work/confusions.json';

/** @type {Record<string, number>} */
const WEIGHTS = { learner_common: 0.8, spelling: 0.4, morphology: 0.3, word_family: 0.2 };
const FURTHER_TYPE_BONUS = 0.1;
const CANDIDATES_PER_WORD = 4;
const SHORTEST_LOOKALIKE = 4;
/** From this length on, words two letters apart still look alike. */
const LONG_WORD = 7;
const PREFIXED_ROOT_PATTERN =
  /^(?:ab|ad|as|at|com|con|de|dis|ex|im|in|inter|ob|per|pre|pro|re|sub|sup|sus|trans)(.{4,})$/;

/**
 * @param {Iterable<Word[]>} groups
 * @returns {Generator<[Word, Word]>}
 */
function* pairsWithin(groups) {
  for (const group of groups) {
    for (const [at, first] of group.entries()) {
      for (const second of group.slice(at + 1)) yield [first, second];
    }
  }
}

/** @param {Word[]} words */
function lookalikes(words) {
  const allowed = (/** @type {Word} */ word) => (word.key.length >= LONG_WORD ? 2 : 1);
  const spelt = words.filter((word) => word.key.length >= SHORTEST_LOOKALIKE);
  const neighbours = indexBy(spelt, (word) => deletionKeys(word.key, allowed(word)));
  return [...pairsWithin(neighbours.values())].filter(
    ([a, b]) => a.family !== b.family && editDistance(a.key, b.key) <= Math.min(allowed(a), allowed(b)),
  );
}

/**
 * @param {Word} a
 * @param {Word} b
 */
function couldBothBeRight(a, b) {
  const stems = (/** @type {Word} */ word) =>
    glossTermsOf(word.senses).map((term) => term.replace(/^使|[的地]$/g, ''));
  return (
    a.variants.includes(b.key) || a.family === b.family || stems(a).some((stem) => stems(b).includes(stem))
  );
}

/**
 * Keeps a pair when it is among the strongest of either word, so that the relation runs both ways.
 * @param {Confusion[]} confusions
 */
function strongest(confusions) {
  const sorted = [...confusions].sort(
    (a, b) => Number(b.eligible) - Number(a.eligible) || b.weight - a.weight,
  );
  const best = [...groupBy(sorted, ({ target }) => target).values()].flatMap((own) =>
    own.slice(0, CANDIDATES_PER_WORD),
  );
  const kept = new Set(
    best.flatMap(({ target, candidate }) => [`${target}|${candidate}`, `${candidate}|${target}`]),
  );
  return sorted.filter(({ target, candidate }) => kept.has(`${target}|${candidate}`));
}

/**
 * @param {Word[]} words the study words, most frequent first
 * @param {Word[][]} knownGroups the groups that teachers know learners to confuse
 * @returns {Confusion[]} each pair in both directions
 */
export function findConfusions(words, knownGroups) {
  const byRoot = indexBy(words, (word) => word.key.match(PREFIXED_ROOT_PATTERN)?.slice(1) ?? []);
  const pairsByType = {
    learner_common: pairsWithin(knownGroups),
    spelling: lookalikes(words),
    morphology: pairsWithin(byRoot.values()),
    word_family: pairsWithin(groupBy(words, (word) => word.family).values()),
  };
  /** @type {Map<string, { a: Word, b: Word, types: Set<string> }>} */
  const pairs = new Map();
  for (const [type, found] of Object.entries(pairsByType)) {
    for (const [a, b] of found) {
      const name = [a.key, b.key].sort().join('|');
      const pair = pairs.get(name) ?? { a, b, types: new Set() };
      pair.types.add(type);
      pairs.set(name, pair);
    }
  }
  const byFrequency = [...pairs.values()].sort((x, y) => x.a.rank + x.b.rank - y.a.rank - y.b.rank);
  const confusions = byFrequency.flatMap(({ a, b, types: typeSet }) => {
    const types = [...typeSet];
    const weight = Number(
      Math.min(1, WEIGHTS[types[0]] + (types.length - 1) * FURTHER_TYPE_BONUS).toFixed(2),
    );
    const relation = { weight, types, eligible: !couldBothBeRight(a, b) };
    return [
      { target: a.key, candidate: b.key, ...relation },
      { target: b.key, candidate: a.key, ...relation },
    ];
  });
  return strongest(confusions);
}

/**
 * For steps that need `confusion-index`.
 * @param {import('../runner.js').StepContext} context
 */
export function readConfusions(context) {
  return /** @type {Confusion[]} */ (context.readJson(CONFUSIONS_FILE));
}
