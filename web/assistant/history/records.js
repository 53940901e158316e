// A task as it is stored, and back.

import { harderGrammarCommand } from '../engine/commands.js';
import { safeData } from '../engine/safe-data.js';
import { attachmentLabel, blankState, createTask, interrupt, isUnread } from '../engine/task.js';
import { conversationTitle } from '../engine/text.js';

/** @import { CheckpointRecord, Receipt, SessionIdentity, Task, TaskState } from '../engine/types.js' */

const LONGEST_STORED_PICTURE = 220_000;
const STATE_FIELDS = Object.keys(blankState());
/** Earlier versions ended a task for good when a plan was malformed. */
const OLD_PLAN_ERROR = /^AI 操作(?:参数格式无效|计划格式无效|计划不完整)/;

/** @param {unknown} value */
const count = (value) => Math.max(0, Number(value) || 0);

/**
 * @param {TaskState} source
 * @returns {TaskState}
 */
function stateOf(source) {
  const fields = Object.entries(source).filter(
    ([name, value]) => STATE_FIELDS.includes(name) && value != null,
  );
  return { ...blankState(), ...Object.fromEntries(fields) };
}

/**
 * What the history list shows of a task, a record or an older entry.
 * @param {Partial<TaskState> & { pinned?: boolean, customTitle?: boolean }} source
 */
export function historyMetadata(source) {
  const completion = {
    status: source.status ?? 'paused',
    completionVersion: count(source.completionVersion),
    readCompletionVersion: count(source.readCompletionVersion),
  };
  return {
    id: String(source.id),
    ownerId: String(source.ownerId),
    title: source.title || conversationTitle(source.chat?.find(({ role }) => role === 'user')?.content),
    ...completion,
    unread: isUnread(completion),
    startedAt: count(source.startedAt),
    updatedAt: count(source.updatedAt || source.startedAt),
    pinned: source.pinned === true,
    pinOrder: source.pinned === true ? 1 : 0,
    folderId: String(source.folderId ?? ''),
    customTitle: source.customTitle === true,
  };
}

/**
 * @param {Task} task
 * @param {number} updatedAt
 * @returns {CheckpointRecord}
 */
export function checkpointRecord(task, updatedAt) {
  const state = safeData({
    ...stateOf(task),
    updatedAt,
    receipts: [...task.receipts],
    pendingIds: task.pendingCalls.map(({ id }) => id),
    usageOperations: [...task.usageOperations],
  });
  return { ...state, schemaVersion: 1, attachments: task.attachments.map(storedAttachment) };
}

/** @param {AssistantAttachment} attachment */
function storedAttachment(attachment) {
  const { kind, dataUrl = '', content, text, file } = attachment;
  const keepsPicture = kind === 'image' && dataUrl !== '' && dataUrl.length <= LONGEST_STORED_PICTURE;
  return {
    ...attachmentLabel(attachment),
    ...(keepsPicture && { dataUrl }),
    ...(content && { content }),
    ...(text && { text }),
    ...(file && { file }),
  };
}

/**
 * @param {Partial<CheckpointRecord> | null | undefined} record
 * @param {unknown} ownerId
 * @returns {record is CheckpointRecord}
 */
export function isRecordOf(record, ownerId) {
  return (
    record?.schemaVersion === 1 && record.ownerId === ownerId && !!record.id && Array.isArray(record.receipts)
  );
}

/**
 * @param {CheckpointRecord | null} record
 * @param {SessionIdentity} identity
 * @param {() => string} createId
 * @returns {Task | null}
 */
export function restoreRecord(record, identity, createId) {
  if (!isRecordOf(record, identity.userId)) return null;
  const receipts = linkedReceipts(record.receipts);
  const task = createTask(identity, {
    ...stateOf(record),
    pinned: record.pinned === true,
    customTitle: record.customTitle === true,
    receipts,
    pendingCalls: (record.pendingIds ?? []).flatMap((id) => receipts.get(id) ?? []),
    usageOperations: new Set(record.usageOperations),
    attachments: record.attachments ?? [],
    quotaUpdatedAt: record.quotaUpdatedAt || (record.quota ? record.updatedAt : 0),
    publishedStatus: record.status,
    recovered: true,
  });
  interrupt(task, 'paused');
  if (task.status === 'error' && OLD_PLAN_ERROR.test(task.error)) {
    Object.assign(task, { status: 'paused', error: '' });
    if (!harderGrammarCommand(task)) task.replyOperationId = createId();
  }
  return task;
}

/**
 * Storing has copied a receipt once for each id that names it. They must be one again, or completing the
 * call would leave a copy that still looks unanswered.
 * @param {[string, Receipt][]} pairs
 */
function linkedReceipts(pairs) {
  const byOwnId = new Map(pairs.map(([, receipt]) => [receipt.id, receipt]));
  return new Map(pairs.map(([id, receipt]) => [id, byOwnId.get(receipt.id) ?? receipt]));
}
