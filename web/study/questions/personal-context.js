import { toMilliseconds } from '../../lib/dates.js';
import { unique } from '../../lib/values.js';

/** @import { ConfusionRelation, ConfusionStat } from '../engine/personal-signal.js' */
/** @typedef {Record<string, any>} Row */
/** @typedef {{ relations: Map<string, ConfusionRelation>, stats: Map<string, ConfusionStat> }} Context By candidate id. */

const TARGETS_PER_REQUEST = 32;
/** Far from every book's own words. */
const UNKNOWN_ORDER = 1_000_000;

/**
 * Which words this learner has taken for which, for each target and direction.
 * @param {Pick<App, 'cloud' | 'fence' | 'getOwnerId'>} app
 * @param {Pick<typeof LumaquillLearningEngine, 'confusionStatAfter'>} engine
 */
export function createPersonalContext(app, engine) {
  /** @type {Map<string, Context>} */
  const contexts = new Map();
  /** @type {Map<string, StudyItem>} Candidates may be in no book that is loaded. */
  const candidates = new Map();
  /** @type {Set<string>} Loaded, or on their way. */
  const requested = new Set();

  /**
   * @param {string} targetId
   * @param {string} direction
   */
  function contextOf(targetId, direction) {
    const key = `${targetId}:${direction}`;
    const context = contexts.get(key) ?? { relations: new Map(), stats: new Map() };
    contexts.set(key, context);
    return context;
  }

  /**
   * Never rejects: without it, questions are made from the shipped relations alone.
   * @param {readonly StudyItem[]} items the first 32 are looked up
   */
  async function warmPersonalizedDistractorContext(items) {
    const words = items.slice(0, TARGETS_PER_REQUEST).filter(({ contentType }) => contentType === 'word');
    const ids = unique(words.map(({ contentId }) => contentId)).filter((id) => !requested.has(id));
    if (!ids.length || !app.getOwnerId()) return;
    const isCurrent = app.fence();
    ids.forEach((id) => requested.add(id));
    try {
      const answer = await app.cloud.getPersonalizedDistractorContext(ids);
      if (!isCurrent()) return;
      for (const target of Array.isArray(answer) ? answer : answer.targets)
        accept(target, answer.generated_at);
    } catch (error) {
      console.warn('Personal distractors unavailable', error);
      if (isCurrent()) ids.forEach((id) => requested.delete(id));
    }
  }

  /**
   * @param {Row} target with its candidates, or itself one of them
   * @param {string} [generatedAt]
   */
  function accept(target, generatedAt) {
    const targetId = target.target_word_id ?? target.word_id;
    const { relations, stats } = contextOf(targetId, target.direction);
    for (const row of target.candidates ?? [target]) {
      const item = candidateOf(row);
      if (!item.id || !item.word || !item.meaning || item.id === targetId) continue;
      candidates.set(item.id, item);
      relations.set(item.id, relationOf(row));
      // An answer given here a moment ago may not have reached the server yet.
      const stat = statOf(row, target.direction, generatedAt);
      const known = stats.get(item.id);
      if (!known || stat.cooldownUntil >= known.cooldownUntil) stats.set(item.id, stat);
    }
  }

  /**
   * @param {string} targetId
   * @param {Direction} direction
   * @param {readonly string[]} presentedIds
   * @param {string} chosenId
   * @param {boolean} correct
   * @param {number} now
   */
  function applyLocalConfusionAnswer(targetId, direction, presentedIds, chosenId, correct, now) {
    const { stats } = contextOf(targetId, direction);
    for (const id of unique(presentedIds).filter((presented) => presented !== targetId))
      stats.set(
        id,
        engine.confusionStatAfter(stats.get(id), { direction, correct, chosen: id === chosenId, now }),
      );
  }

  return {
    contextOf,
    warmPersonalizedDistractorContext,
    applyLocalConfusionAnswer,
    /** @param {string} id */
    candidateById: (id) => candidates.get(id) ?? null,
    reset: () => [contexts, candidates, requested].forEach((kept) => kept.clear()),
  };
}

/**
 * @param {Row} row
 * @returns {StudyItem}
 */
function candidateOf(row) {
  const id = row.word_id ?? row.candidate_word_id ?? row.selected_word_id ?? row.id;
  const word = row.lemma ?? row.candidate_lemma ?? row.word ?? row.normalized_lemma;
  return {
    id,
    wordId: id,
    contentId: id,
    contentType: 'word',
    entityType: 'word',
    word,
    rawWord: word,
    normalizedLemma: row.word_key ?? row.candidate_word_key ?? word,
    meaning: row.meaning_zh ?? row.official_meaning_zh ?? row.raw_meaning,
    sourceOrder: row.source_order ?? UNKNOWN_ORDER,
  };
}

/**
 * @param {Row} row
 * @returns {ConfusionRelation}
 */
function relationOf(row) {
  /** @type {Row[]} */
  const metadata = [row.direction_metadata ?? []].flat();
  return {
    baseWeight: Number(row.base_weight) || 0,
    relationTypes: [row.relation_types ?? row.relation_type ?? []].flat(),
    direction: row.relation_direction ?? metadata[0]?.direction ?? 'bidirectional',
    distractorEligible: Boolean(row.distractor_eligible ?? true),
    equivalentVariant: [row, ...metadata].some((part) => part.equivalent_variant),
  };
}

/**
 * @param {Row} row
 * @param {string} direction
 * @param {string} [generatedAt]
 * @returns {ConfusionStat}
 */
function statOf(row, direction, generatedAt) {
  return {
    direction,
    cumulativeWrongCount: Number(row.cumulative_wrong_count) || 0,
    recentWrongScore: Number(row.recent_wrong_score) || 0,
    consecutiveCorrectCount: Number(row.consecutive_correct_count) || 0,
    lastWrongAt: toMilliseconds(row.last_wrong_at),
    lastCorrectAt: toMilliseconds(row.last_correct_at),
    cooldownUntil: toMilliseconds(row.cooldown_until),
    updatedAt: toMilliseconds(row.updated_at ?? generatedAt) || Date.now(),
  };
}
