// A session's queue of questions.
import { deepClone, unique } from '../../lib/values.js';
import { entityIdOf, identityFields, identityOf, recordFor } from '../../lib/entities.js';
import { directionForPass, nextIncompletePass, normalizeProgress } from './progress.js';
import { randomSuffix } from './random.js';

/** @import { Entity } from '../../lib/entities.js' */
/** @typedef {Partial<Pick<QueueItem, 'direction' | 'passNumber' | 'relearnStep' | 'quickOnly' | 'attempt'>> & { mode: StudyMode }} Plan */

/**
 * Plans one question per item; further passes and retries are added while answering.
 * @param {object} options
 * @param {string} [options.mode]
 * @param {readonly Entity[]} [options.items]
 * @param {readonly Entity[]} [options.words] the older name of `items`
 * @param {Record<string, Entity>} [options.progressById]
 * @param {number} [options.now]
 * @param {string} [options.sessionId]
 * @param {() => string} [options.uuid]
 * @param {ContentType} [options.entityType] for items that do not say
 * @param {ContentType} [options.contentType]
 * @returns {StudySession}
 */
export function createSession({ mode = 'new', progressById = {}, now = Date.now(), ...options }) {
  const defaultType = options.entityType ?? options.contentType;
  /** @type {Map<string, QueueItem>} */
  const planned = new Map();
  for (const item of options.items ?? options.words ?? []) {
    const identity = identityOf(item, defaultType);
    if (!entityIdOf(item, defaultType) || planned.has(identity)) continue;
    const record = normalizeProgress(recordFor(progressById, item, defaultType), now, false);
    const plan = firstQuestion(mode, item, record);
    if (plan) planned.set(identity, queueItem(item, plan, defaultType));
  }

  return {
    sessionId: options.sessionId ?? options.uuid?.() ?? `session-${now}-${randomSuffix()}`,
    mode,
    queue: [...planned.values()],
    taskItemIds: [...planned.keys()],
    completedTaskItemIds: [],
    cursor: 0,
    completedItems: 0,
    answeredItems: 0,
    startedAt: now,
    previousDistractors: {},
    pendingAdvance: false,
  };
}

/**
 * @param {string} mode
 * @param {Entity} item
 * @param {ProgressRecord} record
 * @returns {Plan | null}
 */
function firstQuestion(mode, item, record) {
  if (mode === 'quick-preview' || mode === 'book-review') return { mode, direction: 'en_to_zh' };
  if (mode === 'review' || mode === 'weak') {
    const relearnStep = record.relearningStep || null;
    const asked = item?.diagnosticDirection || item?.diagnostic_direction;
    return { mode, relearnStep, direction: asked || directionForRelearning(relearnStep) };
  }
  if (mode === 'quick') return record.day0Pass1Completed ? null : { mode, passNumber: 1, quickOnly: true };
  const passNumber = nextIncompletePass(record);
  return passNumber ? { mode: 'new', passNumber } : null;
}

/**
 * @param {number | null} step
 * @returns {Direction}
 */
export function directionForRelearning(step) {
  return step === 1 ? 'en_to_zh' : 'zh_to_en';
}

/**
 * @param {Entity} item
 * @param {Plan} plan
 * @param {string} [defaultType]
 * @returns {QueueItem}
 */
export function queueItem(item, { mode, passNumber = null, relearnStep = null, ...plan }, defaultType) {
  const fields = identityFields(item, defaultType);
  const isReview = mode === 'review' || mode === 'weak';
  return {
    itemId: [fields.contentId, mode, passNumber ?? relearnStep ?? 'base', randomSuffix()].join(':'),
    ...fields,
    entityId: fields.contentId,
    ...(fields.contentType === 'unmatched' && {
      lexicalType: item?.lexicalType ?? item?.lexical_type ?? 'word',
    }),
    mode,
    direction: plan.direction ?? (isReview ? 'zh_to_en' : directionForPass(passNumber)),
    passNumber,
    relearnStep,
    quickOnly: plan.quickOnly ?? false,
    attempt: plan.attempt ?? 1,
  };
}

/**
 * Puts a question after `gap` different other items, or at the end when there are fewer.
 * @param {StudySession} session
 * @param {QueueItem} item
 * @param {number} gap
 */
export function insertLater({ queue, cursor }, item, gap) {
  const own = identityOf(item);
  const others = new Set();
  let position = cursor + 1;
  while (position < queue.length && others.size < gap) {
    const identity = identityOf(queue[position++]);
    if (identity !== own) others.add(identity);
  }
  queue.splice(position, 0, item);
}

/**
 * @param {StudySession} session
 * @param {boolean} [reuseContentPool] shares the items, which are only read while answering
 * @returns {StudySession}
 */
export function cloneSession(session, reuseContentPool = false) {
  if (!reuseContentPool) return deepClone(session);
  const { queue, contentPool, ...rest } = session;
  return { ...deepClone(rest), queue: [...queue], ...(contentPool && { contentPool }) };
}

/**
 * A copy that has moved on from the answered question.
 * @param {StudySession} session
 * @param {{ reuseContentPool?: boolean }} [options]
 */
export function advanceSession(session, { reuseContentPool } = {}) {
  const next = cloneSession(session, reuseContentPool);
  if (next.pendingAdvance) {
    next.pendingAdvance = false;
    next.cursor += 1;
    next.completedItems += 1;
  }
  return next;
}

/** @param {StudySession | null | undefined} session */
export function sessionRemaining(session) {
  return session ? Math.max(0, session.queue.length - session.cursor) : 0;
}

/**
 * The planned and the finished identities. A session stored by an earlier release has neither list.
 * @param {StudySession} session
 */
export function taskLists({ queue, cursor, pendingAdvance, taskItemIds, completedTaskItemIds }) {
  /** @param {QueueItem[]} items */
  const identities = (items) => items.map((item) => identityOf(item));
  return {
    taskItemIds: unique(taskItemIds ?? identities(queue)),
    completedTaskItemIds: unique(
      completedTaskItemIds ?? identities(queue.slice(0, cursor + Number(pendingAdvance))),
    ),
  };
}

/** @param {StudySession | null | undefined} session */
export function sessionTaskProgress(session) {
  if (!session) return { completed: 0, total: 0, remaining: 0 };
  const { taskItemIds, completedTaskItemIds } = taskLists(session);
  const planned = new Set(taskItemIds);
  const completed = completedTaskItemIds.filter((identity) => planned.has(identity)).length;
  return { completed, total: planned.size, remaining: planned.size - completed };
}
