// A spelling round: one pass over the items, and one more over the mistakes.
import { isRecord } from '../../../lib/values.js';
import { shuffle } from '../../../study/engine/random.js';
import { itemKey } from './item-keys.js';

/**
 * @typedef {object} SpellingRound As a checkpoint stores it. The lists hold item keys.
 * @property {boolean} started
 * @property {string[]} order
 * @property {string[]} queue the pass that is running
 * @property {string[]} mistakes
 * @property {boolean} reviewing
 * @property {number} index
 * @property {string} currentKey
 * @property {string} answer what has been typed so far
 * @property {{ correct: boolean, answer: string } | null} result
 * @property {number} correct
 * @property {number} answered
 * @property {number} reviewCorrect
 * @property {number} reviewAnswered
 * @property {boolean} finished
 */

const COUNTERS = /** @type {const} */ (['correct', 'answered', 'reviewCorrect', 'reviewAnswered']);

/** @param {string} text */
function normalizeSpelling(text) {
  return text
    .normalize('NFKC')
    .replace(/[‘’]/g, "'")
    .replace(/[‐‑‒–—−]/g, '-')
    .trim()
    .replace(/\s+/g, ' ')
    .toLowerCase();
}

/**
 * @param {string} answer
 * @param {string} word
 */
export function isSpelledRight(answer, word) {
  const typed = normalizeSpelling(answer);
  return typed !== '' && typed === normalizeSpelling(word);
}

/**
 * @param {string[]} queue
 * @param {number} index
 */
function askAt(queue, index) {
  return { queue, index, currentKey: queue[index] ?? '', answer: '', result: null };
}

/**
 * @param {readonly StudyItem[]} items
 * @returns {SpellingRound}
 */
export function freshRound(items) {
  const order = shuffle(items.map(itemKey));
  const counters = { correct: 0, answered: 0, reviewCorrect: 0, reviewAnswered: 0 };
  return {
    started: false,
    order,
    mistakes: [],
    reviewing: false,
    finished: false,
    ...counters,
    ...askAt(order, 0),
  };
}

/**
 * @param {SpellingRound} round
 * @param {string} word
 * @returns {SpellingRound}
 */
export function submitAnswer(round, word) {
  const correct = isSpelledRight(round.answer, word);
  const next = { ...round, result: { correct, answer: round.answer.trim() } };
  next[round.reviewing ? 'reviewAnswered' : 'answered'] += 1;
  if (correct) next[round.reviewing ? 'reviewCorrect' : 'correct'] += 1;
  else if (!round.reviewing) next.mistakes = [...round.mistakes, round.currentKey];
  return next;
}

/** @param {SpellingRound} round */
export function whatFollows({ index, queue, reviewing, mistakes }) {
  if (index < queue.length - 1) return 'item';
  return !reviewing && mistakes.length ? 'review' : 'result';
}

/**
 * @param {SpellingRound} round
 * @returns {SpellingRound}
 */
export function moveOn(round) {
  const following = whatFollows(round);
  if (following === 'item') return { ...round, ...askAt(round.queue, round.index + 1) };
  if (following === 'review') return { ...round, reviewing: true, ...askAt(shuffle(round.mistakes), 0) };
  return { ...round, finished: true };
}

/**
 * Null unless the saved round had begun and still fits the items.
 * @param {readonly StudyItem[]} items
 * @param {Record<string, any> | null | undefined} saved
 * @returns {SpellingRound | null}
 */
export function restoreSpelling(items, saved) {
  if (saved?.started !== true) return null;
  const { order, queue, mistakes = [], index, currentKey, answer, result } = saved;
  const known = new Set(items.map(itemKey));
  const resolves = [order, queue, mistakes].every(
    (keys) => Array.isArray(keys) && keys.every((key) => known.has(key)),
  );
  if (!resolves || !Number.isInteger(index) || !currentKey || queue[index] !== currentKey) return null;

  /** @type {SpellingRound} */
  const round = {
    ...freshRound([]),
    ...askAt(queue, index),
    started: true,
    order,
    mistakes,
    reviewing: saved.reviewing === true,
    finished: saved.finished === true,
    answer: String(answer ?? ''),
    result: isRecord(result)
      ? { correct: result.correct === true, answer: String(result.answer ?? '') }
      : null,
  };
  for (const name of COUNTERS) round[name] = Math.max(0, Math.trunc(saved[name]) || 0);
  return round;
}
