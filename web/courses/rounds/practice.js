// Practising a stored round: what grammar and confusion practice have in common.
import { currentAnswer, movedOn, movedTo, restoreRound, withAnswer } from './round.js';
import { createRoundStore } from './store.js';

/** @import { Round, RoundQuestion } from './round.js' */

/**
 * @template {RoundQuestion} Question
 * @typedef {object} PracticeParts
 * @property {() => readonly Question[]} allQuestions of the course, in its own order
 * @property {(question: Question, value: string) => boolean} matches
 * @property {(step: 'answered' | 'moved' | 'changed') => void} onChange
 */

/**
 * @template {RoundQuestion} Question
 * @typedef {ReturnType<typeof createPractice<Question>>} Practice
 */

/**
 * @template {RoundQuestion} Question
 * @param {Parameters<typeof createRoundStore>[0] & PracticeParts<Question>} options
 */
export function createPractice(options) {
  const { name, getOwnerId, allQuestions, matches, onChange } = options;
  const store = createRoundStore(options);
  /** @type {{ ownerId: string, key: string, questions: readonly Question[], round: Round } | null} */
  let opened = null;

  /** The open round with its current question, or null. */
  function current() {
    if (opened?.ownerId !== getOwnerId()) return null;
    const { key, round, questions } = opened;
    const question = questions.find(({ id }) => id === round.questionIds[round.index]);
    return question ? { key, round, question, answer: currentAnswer(round) } : null;
  }

  function running() {
    const now = current();
    return now && !now.round.completed ? now : null;
  }

  function unanswered() {
    const now = running();
    return now && !now.answer ? now : null;
  }

  /**
   * @param {Round} round
   * @param {Parameters<typeof onChange>[0]} [step] left out when the page shows the change already
   */
  function commit(round, step) {
    if (!opened) return;
    opened.round = round;
    store.saveRound(opened.key, round);
    if (step) onChange(step);
  }

  /**
   * Takes up the round that is stored under a key, or begins one.
   * @param {string} key
   * @param {readonly Question[]} questions
   * @param {object} [how]
   * @param {boolean} [how.force] begins again in any case
   * @param {boolean} [how.keepResult] a completed round shows its result instead of beginning again
   * @param {string} [how.at] the question to go to
   * @param {unknown} [how.seed] stands in for a round that was never stored
   */
  function open(key, questions, { force, keepResult, at, seed } = {}) {
    let round = restoreRound(store.storedRound(key) ?? seed, questions, matches);
    if (force || (round.completed && !keepResult)) {
      round = restoreRound({ completedOnce: round.completedOnce }, questions, matches);
    }
    const wanted = round.questionIds.indexOf(at ?? '');
    if (wanted >= 0 && wanted !== round.index) round = movedTo(round, wanted);
    opened = { ownerId: getOwnerId(), key, questions, round };
    commit(round);
  }

  return {
    name,
    current,
    open,
    isFavorite: store.isFavorite,
    favoriteRows: () => allQuestions().filter(({ id }) => store.isFavorite(id)),

    /**
     * @param {string} key
     * @param {readonly Question[]} questions
     */
    storedRound: (key, questions) => restoreRound(store.storedRound(key), questions, matches),

    /** @param {string} value */
    selectOption(value) {
      const now = unanswered();
      if (now?.question.options.includes(value)) commit({ ...now.round, draftSelected: value }, 'changed');
    },

    /** @param {string} text */
    updateDraft(text) {
      const now = unanswered();
      if (now) commit({ ...now.round, draftTyped: text });
    },

    submitAnswer() {
      const now = unanswered();
      const value = now && draftOf(now.round, now.question);
      if (value) commit(withAnswer(now.round, matches(now.question, value)), 'answered');
    },

    /** @param {boolean} skip must say whether the question is left without an answer */
    advanceQuestion(skip) {
      const now = running();
      if (now && skip === !now.answer) commit(movedOn(now.round), 'moved');
    },

    /** @param {number} index */
    goToQuestion(index) {
      const now = running();
      if (now?.round.questionIds[index]) commit(movedTo(now.round, index), 'moved');
    },

    /** @param {string} [id] by default the current question's */
    toggleFavorite(id = current()?.question.id) {
      if (!id || !allQuestions().some((question) => question.id === id)) return;
      store.toggleFavorite(id);
      onChange('changed');
    },

    close: () => void (opened = null),

    reset() {
      opened = null;
      store.forget();
    },
  };
}

/**
 * What would be submitted now; empty when there is nothing.
 * @param {Round} round
 * @param {RoundQuestion} question
 */
export function draftOf({ draftSelected, draftTyped }, { options }) {
  return options.length > 0 ? (draftSelected ?? '') : draftTyped.trim();
}
