import { unique } from '../../lib/values.js';

/** @import { Receipt, SessionIdentity, Task, TaskState } from './types.js' */

/** @returns {TaskState} */
export function blankState() {
  return {
    id: '',
    ownerId: '',
    title: '',
    folderId: '',
    status: 'planning',
    error: '',
    question: '',
    choices: [],
    outputs: [],
    steps: [],
    chat: [],
    messages: [],
    userTurn: 0,
    editedTurn: false,
    planCount: 0,
    nextPlanLimit: 0,
    planOperationId: '',
    replyOperationId: '',
    directReply: false,
    useAppTools: false,
    directPlan: null,
    requiresAction: false,
    verificationPending: false,
    completionRechecks: 0,
    correctionCount: 0,
    planningCorrections: 0,
    mutationVersion: 0,
    usage: { inputTokens: 0, outputTokens: 0, totalTokens: 0 },
    quota: null,
    quotaUpdatedAt: 0,
    startedAt: 0,
    updatedAt: 0,
    completionVersion: 0,
    readCompletionVersion: 0,
  };
}

/**
 * @param {SessionIdentity} identity
 * @param {Partial<Task>} fields
 * @returns {Task}
 */
export function createTask(identity, fields) {
  return {
    ...blankState(),
    ownerId: identity.userId,
    identity,
    generation: 0,
    controller: new AbortController(),
    pinned: false,
    customTitle: false,
    liveStatus: '',
    replyPreview: '',
    attachments: [],
    receipts: new Map(),
    pendingCalls: [],
    usageOperations: new Set(),
    publishedStatus: null,
    recovered: false,
    running: null,
    attachmentSave: null,
    ...fields,
  };
}

/** @param {{ status: string } | null | undefined} task */
export function isActive(task) {
  return task?.status === 'planning' || task?.status === 'running';
}

/** @param {Pick<TaskState, 'status' | 'completionVersion' | 'readCompletionVersion'>} task */
export function isUnread({ status, completionVersion, readCompletionVersion }) {
  return status === 'completed' && completionVersion > readCompletionVersion;
}

/**
 * @param {Task} task
 * @param {'paused' | 'cancelled'} status
 */
export function interrupt(task, status) {
  if (!isActive(task)) return;
  Object.assign(task, { status, liveStatus: '', replyPreview: '' });
  for (const step of task.steps) if (step.status === 'running') step.status = status;
}

/**
 * Each once, in the order they were made.
 * @param {Task} task
 */
export function allReceipts(task) {
  return unique(task.receipts.values());
}

/** @param {Task} task */
export function receiptsOfTurn(task, turn = task.userTurn) {
  return allReceipts(task).filter((receipt) => receipt.userTurn === turn);
}

/** @param {Receipt} receipt */
export function wasTried({ attempted, status }) {
  return Boolean(attempted) || status === 'completed' || status === 'failed';
}

/** @param {Task} task */
export function instructionsOf(task) {
  return task.chat.filter(({ role }) => role === 'user');
}

/**
 * Tells the planner what came of a call, or what the engine itself has to say under `name`.
 * @param {Task} task
 * @param {{ name: string, modelId?: string, operationId?: string }} call
 * @param {unknown} result
 */
export function addToolResult(task, { name, modelId = name, operationId }, result) {
  const toolResult = { id: modelId, name, operationId, result };
  task.messages.push({ role: 'user', content: JSON.stringify({ toolResult }), _tool: true });
}

/** @param {Task} task */
export function snapshotOf(task) {
  const { id, ownerId, title, pinned, folderId, status, error, question, liveStatus, replyPreview } = task;
  const { startedAt, updatedAt, quotaUpdatedAt, recovered, completionVersion } = task;
  const { chat: messages, steps, outputs, choices, usage, quota } = task;
  return {
    ...{ id, ownerId, title, pinned, folderId, status, error, question, liveStatus },
    ...{ startedAt, updatedAt, quotaUpdatedAt, recovered, completionVersion },
    ...structuredClone({ messages, steps, outputs, choices, usage, quota }),
    ...(replyPreview ? { replyPreview } : {}),
    unread: isUnread(task),
    attachments: task.attachments.map(attachmentLabel),
  };
}

/** @param {AssistantAttachment} attachment */
export function attachmentLabel({ id, name, type, kind }) {
  return { id, name, type, kind };
}
