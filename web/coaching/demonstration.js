import { randomEventId } from '../lib/ids.js';
import { studyQuestion } from '../study/questions/study-question.js';
import { removeFromSession } from '../study/session/study-state.js';

/**
 * Stands in for the server in a group lesson, where an answer is no one student's. Nothing leaves memory.
 * @param {typeof LumaquillLearningEngine} engine
 * @param {CoachingView} subject with the whole book, from which the wrong options come
 * @param {StudyItem[]} chosen
 * @returns {CoachingSend}
 */
export function createDemonstration(engine, { student, book, items }, chosen) {
  /** @type {Map<string, ProgressRecord>} */
  const progress = new Map();
  /** @type {Set<string>} */
  const mastered = new Set();
  /** @type {CoachingContext['state']} */
  const state = {
    session: engine.createSession({ mode: 'new', items: chosen, uuid: randomEventId }),
    question: null,
    phase: 'QUESTION',
    feedback: null,
    previousId: null,
  };

  function askIfNeeded() {
    const queueItem = state.session.queue[state.session.cursor];
    const target = chosen.find(({ contentId }) => contentId === queueItem?.contentId);
    if (state.question || !target) return;
    const generated = engine.generateQuestion(target, items, queueItem.direction);
    state.question = { ...studyQuestion(queueItem, generated), id: queueItem.itemId };
  }

  /** @type {Record<string, (data: Record<string, any>) => void>} */
  const steps = {
    get() {},
    answer({ optionId }) {
      const wordId = state.question?.targetWordId ?? '';
      const correct = optionId === wordId;
      const answer = { session: state.session, progress: progress.get(wordId), firstAttemptCorrect: correct };
      const result = engine.applyAnswer(answer);
      progress.set(wordId, result.progress);
      state.session = result.session;
      state.phase = correct ? 'ITEM_STUDY' : 'FEEDBACK';
      state.feedback = { correct, optionId };
    },
    detail() {
      state.phase = 'ITEM_STUDY';
    },
    advance() {
      state.previousId = state.question?.targetWordId ?? null;
      state.session = engine.advanceSession(state.session);
      Object.assign(state, { question: null, phase: 'QUESTION', feedback: null });
    },
    master({ wordId }) {
      mastered.add(wordId);
      removeFromSession(state, ({ contentId }) => contentId === wordId);
    },
  };

  return async (action, data = {}) => {
    steps[action](data);
    askIfNeeded();
    return {
      id: state.session.sessionId,
      studentId: student.id,
      bookId: book.id,
      items: chosen.map(({ contentId }) => ({ wordId: contentId })),
      progress: [...progress].map(([wordId, record]) => ({ ...record, word_id: wordId })),
      masteredIds: [...mastered],
      state: { ...state },
    };
  };
}
