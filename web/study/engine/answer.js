import { deepClone } from '../../lib/values.js';
import { dailyDelta, EVENT_TABLES, learningEvent } from './answer-records.js';
import { localDateKey, nextNaturalDay } from './calendar.js';
import { WEAKNESS_THRESHOLD } from './constants.js';
import { entityIdOf, identityFields, identityOf } from '../../lib/entities.js';
import { day0Passed, deriveStages, normalizeProgress } from './progress.js';
import { rangeRandom } from './random.js';
import { schedule } from './schedule.js';
import { cloneSession, insertLater, queueItem, taskLists } from './session.js';
import { weaknessAfter } from './weakness.js';

/**
 * @typedef {object} AnswerOptions
 * @property {StudySession | null} session
 * @property {QueueItem} [item] the one at the cursor by default
 * @property {import('../../lib/entities.js').Entity} [progress]
 * @property {boolean} firstAttemptCorrect
 * @property {string | null} [firstClickedOptionEntityId]
 * @property {string} [firstClickedOptionEntityType]
 * @property {string} [firstClickedOptionId] this and the next three are other names for the clicked option
 * @property {string} [firstClickedContentId]
 * @property {string} [firstClickedOptionWordId]
 * @property {string} [firstClickedOptionPhraseId]
 * @property {string[]} [presentedDistractorWordIds]
 * @property {number} [responseTimeMs]
 * @property {string} [eventId]
 * @property {string} [userId]
 * @property {string | null} [bookId] this and the next three serve an item that lacks them
 * @property {string | null} [phraseBookId]
 * @property {string | null} [revisionId]
 * @property {string} [lexicalType]
 * @property {number} [now]
 * @property {import('./random.js').Random} [random]
 * @property {boolean} [reuseContentPool]
 * @property {(time: number) => string} [dateKey]
 * @property {(time: number) => number} [nextNaturalDay]
 */

/**
 * Works on copies, so a caller that cannot store the result still has everything as it was.
 * @param {AnswerOptions} options
 */
export function applyAnswer(options) {
  const { now = Date.now(), random = Math.random, dateKey = localDateKey } = options;
  const correct = Boolean(options.firstAttemptCorrect);
  const { session, item } = answerable(options);
  const event = learningEvent(item, session.sessionId, { ...options, now });

  const previousProgress = normalizeProgress({ ...options.progress, ...identityFields(item) }, now);
  const progress = {
    ...deepClone(previousProgress),
    ...tally(previousProgress, item, correct, now),
    ...weaknessAfter(previousProgress, item, { correct, now, dateKey }),
  };
  const tomorrow = (options.nextNaturalDay ?? nextNaturalDay)(now);
  const followUp = schedule(progress, item, { correct, now, tomorrow });
  deriveStages(progress);

  if (followUp) insertLater(session, queueItem(item, followUp.plan), rangeRandom(followUp.gap, random));
  if (finishesTask(item, progress)) completeTaskItem(session, identityOf(item));
  session.pendingAdvance = true;
  session.answeredItems += 1;

  const [before, after] = [previousProgress.weaknessScore, progress.weaknessScore];
  const entered = before < WEAKNESS_THRESHOLD && after >= WEAKNESS_THRESHOLD;
  return {
    session,
    progress,
    previousProgress,
    event,
    entityType: item.contentType,
    eventTable: EVENT_TABLES[item.contentType],
    weakness: { before, after, delta: after - before, entered },
    dailyDelta: dailyDelta(item, { correct, wasStudied: Boolean(previousProgress.firstStudied) }),
  };
}

/**
 * Copies of the session and the item, or the reason why this cannot be answered.
 * @param {AnswerOptions} options
 * @returns {{ session: StudySession, item: QueueItem }}
 */
function answerable({ session, item = session?.queue[session.cursor], ...options }) {
  const modes = [session?.mode, item?.mode];
  if (modes.includes('book-review')) throw new Error('全书复习须保存到独立轮次');
  if (modes.includes('quick-preview')) throw new Error('只读详情不能提交学习记录');
  if (!session || !item || session.pendingAdvance) throw new Error('当前题目状态无效');
  if (!entityIdOf(item)) throw new Error('当前学习项缺少内容ID');

  const withBook = {
    ...item,
    bookId: item.bookId ?? options.bookId,
    phraseBookId: item.phraseBookId ?? options.phraseBookId,
    revisionId: item.revisionId ?? options.revisionId,
    lexicalType: item.lexicalType ?? options.lexicalType,
  };
  return {
    session: { ...cloneSession(session, options.reuseContentPool), ...taskLists(session) },
    item: queueItem(withBook, item),
  };
}

/**
 * @param {ProgressRecord} before
 * @param {QueueItem} item
 * @param {boolean} correct
 * @param {number} now
 * @returns {Partial<ProgressRecord>}
 */
function tally(before, item, correct, now) {
  return {
    firstStudied: before.firstStudied || now,
    lastAttemptAt: now,
    updatedAt: now,
    lastResult: correct ? 'correct' : 'wrong',
    lastDirection: item.direction,
    reviewCount: (Number(before.reviewCount) || 0) + 1,
    correctCount: (Number(before.correctCount) || 0) + (correct ? 1 : 0),
    wrongCount: (Number(before.wrongCount) || 0) + (correct ? 0 : 1),
  };
}

/**
 * @param {QueueItem} item
 * @param {ProgressRecord} progress
 */
function finishesTask({ mode }, progress) {
  if (mode === 'new') return day0Passed(progress);
  return mode !== 'quick' || progress.day0Pass1Completed;
}

/**
 * @param {StudySession} session
 * @param {string} identity
 */
function completeTaskItem({ taskItemIds, completedTaskItemIds }, identity) {
  if (taskItemIds.includes(identity) && !completedTaskItemIds.includes(identity))
    completedTaskItemIds.push(identity);
}
