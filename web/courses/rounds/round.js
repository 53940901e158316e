// A round of questions that can be left and resumed. Every function returns a new round.
import { clamp, completeOrder, isRecord } from '../../lib/values.js';

/**
 * @typedef {{ id: string, options: string[], answer: string }} RoundQuestion Without options it is typed.
 * @typedef {{ selected: string | null, typed: string, correct: boolean }} RoundAnswer
 *
 * @typedef {object} Round
 * @property {string[]} questionIds
 * @property {number} index
 * @property {Record<string, RoundAnswer>} answers
 * @property {string[]} skippedIds
 * @property {string | null} draftSelected
 * @property {string} draftTyped
 * @property {boolean} completed
 * @property {boolean} completedOnce
 */

const NO_DRAFT = { draftSelected: null, draftTyped: '' };

/**
 * Fits whatever was stored to today's questions: the order and answers of those that remain are kept, and
 * new ones come last.
 * @template {RoundQuestion} Question
 * @param {unknown} stored
 * @param {readonly Question[]} questions
 * @param {(question: Question, value: string) => boolean} matches
 * @returns {Round}
 */
export function restoreRound(stored, questions, matches) {
  const saved = withOlderAnswer(isRecord(stored) ? stored : {}, questions, matches);
  const byId = new Map(questions.map((question) => [question.id, question]));
  const questionIds = completeOrder(saved.questionIds, [...byId.keys()]);

  const answers = Object.fromEntries(
    questions
      .filter((question) => isUsableAnswer(saved.answers?.[question.id], question))
      .map(({ id }) => [id, saved.answers[id]]),
  );
  const skipped = Array.isArray(saved.skippedIds) ? saved.skippedIds : [];

  const savedIndex = Math.trunc(Number(saved.index)) || 0;
  const followed = questionIds.indexOf(saved.questionIds?.[savedIndex]);
  const index = followed >= 0 ? followed : clamp(savedIndex, 0, Math.max(0, questionIds.length - 1));
  const current = byId.get(questionIds[index]);
  const keepsDraft = followed >= 0 && current && !answers[current.id];

  return {
    questionIds,
    index,
    answers,
    skippedIds: questionIds.filter((id) => skipped.includes(id) && !answers[id]),
    draftSelected: keepsDraft && current.options.includes(saved.draftSelected) ? saved.draftSelected : null,
    draftTyped: keepsDraft && typeof saved.draftTyped === 'string' ? saved.draftTyped : '',
    completed: saved.completed === true,
    completedOnce: saved.completedOnce === true || saved.completed === true,
  };
}

/**
 * @param {unknown} answer
 * @param {RoundQuestion} question
 */
function isUsableAnswer(answer, { options }) {
  if (!isRecord(answer) || typeof answer.correct !== 'boolean') return false;
  return options.length === 0 || options.includes(answer.selected);
}

/**
 * Rounds used to be stored as a position and the answer there, either bare or under `legacy`.
 * @template {RoundQuestion} Question
 * @param {Record<string, any>} saved
 * @param {readonly Question[]} questions
 * @param {(question: Question, value: string) => boolean} matches
 * @returns {Record<string, any>}
 */
function withOlderAnswer(saved, questions, matches) {
  if (saved.questionIds?.length > 0) return saved;
  const older = isRecord(saved.legacy) ? saved.legacy : saved;
  const question = older.questionId
    ? questions.find(({ id }) => id === older.questionId)
    : questions[older.index];
  if (!question) return saved;

  const [selected, typed] = [older.selected ?? null, String(older.typed ?? '')];
  const correct = matches(question, question.options.length > 0 ? String(selected ?? '') : typed);
  return {
    ...saved,
    questionIds: questions.map(({ id }) => id),
    index: questions.indexOf(question),
    answers: older.answered === true ? { [question.id]: { selected, typed, correct } } : {},
    draftSelected: selected,
    draftTyped: typed,
  };
}

/**
 * @param {Round} round
 * @returns {RoundAnswer | undefined}
 */
export function currentAnswer(round) {
  return round.answers[round.questionIds[round.index]];
}

/**
 * Makes the draft the answer to the current question.
 * @param {Round} round
 * @param {boolean} correct
 * @returns {Round}
 */
export function withAnswer(round, correct) {
  const id = round.questionIds[round.index];
  const answer = { selected: round.draftSelected, typed: round.draftTyped, correct };
  const skippedIds = round.skippedIds.filter((skipped) => skipped !== id);
  return { ...round, ...NO_DRAFT, answers: { ...round.answers, [id]: answer }, skippedIds };
}

/**
 * @param {Round} round
 * @param {number} index
 * @returns {Round}
 */
export function movedTo(round, index) {
  return { ...round, ...NO_DRAFT, index };
}

/**
 * Leaves the current question, skipping it when it has no answer. After the last one comes the first that
 * was passed over; when there is none the round is complete.
 * @param {Round} round
 * @returns {Round}
 */
export function movedOn(round) {
  const { questionIds, index, answers } = round;
  const isSkipped = (/** @type {string} */ id) =>
    round.skippedIds.includes(id) || (id === questionIds[index] && !answers[id]);
  const left = { ...round, ...NO_DRAFT, skippedIds: questionIds.filter(isSkipped) };
  if (index + 1 < questionIds.length) return movedTo(left, index + 1);

  const open = questionIds.findIndex((id) => !answers[id] && !isSkipped(id));
  return open >= 0 ? movedTo(left, open) : { ...left, completed: true, completedOnce: true };
}

/** @param {Round} round */
export function isUnfinished(round) {
  const { answered, skipped } = practiceStats(round);
  const hasDraft = round.draftSelected !== null || round.draftTyped !== '';
  return !round.completed && (round.index > 0 || answered > 0 || skipped > 0 || hasDraft);
}

/** @param {Round} round */
export function practiceStats({ questionIds, answers, skippedIds }) {
  const answered = Object.keys(answers).length;
  const correct = Object.values(answers).filter((answer) => answer.correct).length;
  const accuracy = answered > 0 ? Math.round((correct / answered) * 100) : 0;
  return { total: questionIds.length, answered, skipped: skippedIds.length, correct, accuracy };
}
