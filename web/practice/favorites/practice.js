// The steps of a favourites practice. Each returns a new state and leaves the learner's records alone.
import { randomEventId } from '../../lib/ids.js';
import { isRecord } from '../../lib/values.js';
import { removeFromSession } from '../../study/session/study-state.js';

/**
 * @typedef {object} PracticeState
 * @property {1} schemaVersion
 * @property {string[]} ids
 * @property {Record<string, ProgressRecord>} progress by item id
 * @property {StudySession} session
 * @property {StudyState['phase'] | 'COMPLETE'} phase
 * @property {{ correct: boolean, optionId: string } | null} feedback
 * @property {{ id: string, itemId: string, eventId: string, optionWordIds: string[] } | null} question
 * @property {string | null} previousId
 */

const PHASES = ['QUESTION', 'FEEDBACK', 'ITEM_STUDY'];
const engine = () => LumaquillLearningEngine;

/** @param {PracticeState} state */
export const queueItemOf = ({ session }) => session.queue.at(session.cursor);

/**
 * Goes on with a saved practice of the same items, or begins a new one.
 * @param {readonly StudyItem[]} items
 * @param {Record<string, any> | null} saved
 * @param {readonly StudyItem[]} pool where the options come from
 * @returns {PracticeState}
 */
export function start(items, saved, pool) {
  const ids = items.map(({ id }) => id);
  if (isResumable(saved, ids)) {
    const known = new Set(pool.map(({ id }) => id));
    if (saved.phase === 'COMPLETE' || saved.question?.optionWordIds.every((id) => known.has(id)))
      return saved;
    // An option has gone. An answer that was given stays given.
    return refresh({ ...saved, session: engine().advanceSession(saved.session) }, items, pool);
  }
  const session = engine().createSession({ mode: 'new', items, uuid: randomEventId });
  const blank = {
    phase: /** @type {const} */ ('QUESTION'),
    feedback: null,
    question: null,
    previousId: null,
  };
  return refresh({ schemaVersion: 1, ids, progress: {}, session, ...blank }, items, pool);
}

/**
 * @param {Record<string, any> | null} saved
 * @param {string[]} ids
 * @returns {saved is PracticeState}
 */
function isResumable(saved, ids) {
  if (saved?.schemaVersion !== 1 || !Array.isArray(saved.ids) || saved.ids.join() !== ids.join())
    return false;
  const { session, progress, phase, question } = saved;
  if (!isRecord(progress) || !Array.isArray(session?.queue)) return false;
  if (phase === 'COMPLETE') return true;
  const asked = session.queue[session.cursor]?.contentId;
  return (
    PHASES.includes(phase) && Array.isArray(question?.optionWordIds) && question.optionWordIds.includes(asked)
  );
}

/**
 * Asks the question at the session's cursor, or ends the practice.
 * @param {PracticeState} state
 * @param {readonly StudyItem[]} items
 * @param {readonly StudyItem[]} pool
 * @returns {PracticeState}
 */
export function refresh(state, items, pool) {
  const queueItem = queueItemOf(state);
  if (!queueItem) return { ...state, phase: 'COMPLETE', feedback: null, question: null };
  const id = `${state.session.sessionId}:${queueItem.itemId}`;
  const random = engine().seededRandom(id);
  const { options } = engine().generateQuestion(itemFor(queueItem, items), pool, queueItem.direction, {
    random,
  });
  const optionWordIds = options.map(({ contentId }) => contentId);
  const question = { id, itemId: queueItem.itemId, eventId: randomEventId(), optionWordIds };
  return { ...state, phase: 'QUESTION', feedback: null, question };
}

/** @type {(queueItem: QueueItem, items: readonly StudyItem[]) => StudyItem} */
function itemFor({ contentId }, items) {
  const item = items.find(({ id }) => id === contentId);
  if (!item) throw new Error('练习词条已变化，请重新开始');
  return item;
}

/**
 * @param {PracticeState} state
 * @param {readonly StudyItem[]} items
 * @param {string} optionId
 * @returns {PracticeState}
 */
export function answer(state, items, optionId) {
  const [{ question, phase }, queueItem] = [state, queueItemOf(state)];
  if (phase !== 'QUESTION' || !queueItem || !question?.optionWordIds.includes(optionId))
    throw new Error('请选择当前题目的选项');
  const { id } = itemFor(queueItem, items);
  const correct = optionId === id;
  const { session, progress } = engine().applyAnswer({
    session: state.session,
    progress: state.progress[id],
    firstAttemptCorrect: correct,
    firstClickedOptionEntityId: optionId,
    eventId: question.eventId,
    random: engine().seededRandom(question.eventId),
  });
  return {
    ...state,
    session,
    progress: { ...state.progress, [id]: { ...progress, nextDue: null, nextReview: null } },
    phase: correct ? 'ITEM_STUDY' : 'FEEDBACK',
    feedback: { correct, optionId },
  };
}

/** @type {(state: PracticeState) => PracticeState} */
export function detail(state) {
  return state.phase === 'FEEDBACK' ? { ...state, phase: 'ITEM_STUDY' } : state;
}

/** @type {(state: PracticeState, items: readonly StudyItem[], pool: readonly StudyItem[]) => PracticeState} */
export function advance(state, items, pool) {
  if (state.phase !== 'ITEM_STUDY' || !state.session.pendingAdvance) throw new Error('请先完成当前词条');
  const previousId = queueItemOf(state)?.contentId ?? null;
  return refresh({ ...state, previousId, session: engine().advanceSession(state.session) }, items, pool);
}

/**
 * Takes the item on show out of the practice, as when it has been marked as mastered.
 * @type {(state: PracticeState, items: readonly StudyItem[], pool: readonly StudyItem[]) => PracticeState}
 */
export function drop(state, items, pool) {
  const [session, id] = [engine().cloneSession(state.session), queueItemOf(state)?.contentId];
  const study = /** @type {StudyState} */ ({ session });
  removeFromSession(study, ({ contentId }) => contentId === id, { dropAnswered: true });
  return refresh({ ...state, session }, items, pool);
}
