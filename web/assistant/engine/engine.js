import { failure } from '../failure.js';
import { historyOperations } from '../history/operations.js';
import { selectionOperations } from '../history/selection.js';
import { attachmentOperations } from './attachments.js';
import { startRun } from './run.js';
import { createTask, interrupt, isActive, snapshotOf } from './task.js';
import { MAX_INPUT_LENGTH, conversationTitle } from './text.js';
import { addInstruction, openNextTurn } from './turns.js';
import { addUsage } from './usage.js';
import { Workspace } from './workspace.js';

/** @import { EngineOptions, InstructionRequest, Listener, Task, TaskSnapshot } from './types.js' */
/** @typedef {(text?: string, request?: InstructionRequest) => Promise<TaskSnapshot | null>} Instruct */

const editMissing = () => failure('ASSISTANT_EDIT_MISSING', '原指令已不存在，请重新发送');
const staleAccount = () => failure('ASSISTANT_STALE_ACCOUNT', '账号或会话已变化，请重新发送指令');

/** @param {EngineOptions} options */
export function create(options) {
  if (typeof options?.getIdentity !== 'function' || typeof options.plan !== 'function') {
    throw new TypeError('AI 助手需要账号和规划接口');
  }
  const workspace = new Workspace(options);
  const selection = selectionOperations(workspace);

  /** An instruction continues the conversation that was open last time, so that has to be read first. */
  function mustRestoreFirst() {
    const { userId } = workspace.requireIdentity();
    return workspace.store && !workspace.focused && workspace.restoredOwner !== userId;
  }

  async function restoreFirst() {
    const identity = workspace.requireIdentity();
    await selection.ready();
    if (!workspace.isSignedIn(identity)) throw staleAccount();
  }

  /** @param {Task} task */
  function isWorking(task) {
    return (task.running && !task.controller.signal.aborted) || task.attachmentSave;
  }

  /** @type {Instruct} */
  async function submit(text, request = {}) {
    if (mustRestoreFirst()) await restoreFirst();
    const instruction = checkedInstruction(text);
    if (!instruction) throw failure('INVALID_ASSISTANT_INPUT', '请输入指令');
    const { focused } = workspace;
    if (focused && isWorking(focused) && (isActive(focused) || request.newTask))
      throw failure('ASSISTANT_BUSY', '当前任务正在进行，可先停止后发送新指令');
    if (focused && !request.newTask) return resume(instruction, request);
    if (request.editedMessageId) throw editMissing();

    const task = createTask(workspace.requireIdentity(), {
      id: workspace.createId(),
      title: conversationTitle(instruction),
      folderId: request.folderId ?? workspace.nextFolder?.id ?? '',
      nextPlanLimit: workspace.options.maxSteps,
      startedAt: workspace.now(),
    });
    workspace.nextFolder = null;
    workspace.focus(task);
    addInstruction(workspace, task, instruction, request.attachments);
    return startRun(workspace, task);
  }

  /** @type {Instruct} */
  async function resume(text, request = {}) {
    if (mustRestoreFirst()) await restoreFirst();
    const task = workspace.focused;
    if (!task) throw failure('ASSISTANT_TASK_MISSING', '没有可继续的任务');
    // A run that already shows how it ended is only saving that: an answer to its question waits for it.
    if (task.running && isWorking(task) && isActive(task)) return task.running;
    if (task.running || task.attachmentSave) {
      await Promise.allSettled([task.running, task.attachmentSave]);
      if (task !== workspace.focused || !workspace.isCurrent(task)) throw staleAccount();
      return resume(text, request);
    }

    const instruction = checkedInstruction(text);
    const { editedMessageId, attachments } = request;
    const edited = task.chat.find(({ id, role }) => id === editedMessageId && role === 'user');
    if (editedMessageId && !(edited && instruction)) throw editMissing();
    if (!instruction && task.status === 'completed') return snapshotOf(task);
    if (instruction || attachments?.length) {
      openNextTurn(task, Boolean(edited));
      addInstruction(workspace, task, instruction, attachments, edited);
    }
    return startRun(workspace, task);
  }

  function cancel({ all = false } = {}) {
    workspace.identity();
    for (const task of workspace.tasks) {
      if (!isActive(task) || !(all || task === workspace.focused)) continue;
      task.controller.abort();
      interrupt(task, 'cancelled');
      workspace.publish(task);
    }
    return workspace.snapshot();
  }

  return {
    submit,
    resume,
    cancel,
    ...selection,
    restore: selection.ready,
    ...historyOperations(workspace),
    ...attachmentOperations(workspace),

    /** @param {{ discard?: boolean }} [request] */
    reset: (request) => workspace.reset(request),
    flushCheckpoint: () => workspace.flush(),

    current() {
      workspace.identity();
      return workspace.snapshot();
    },

    runningTask() {
      workspace.identity();
      const task = workspace.tasks.find(isActive);
      return task ? { id: task.id, ownerId: task.ownerId, status: task.status } : null;
    },

    /** @param {Listener} listener */
    subscribe(listener) {
      workspace.listeners.add(listener);
      return () => void workspace.listeners.delete(listener);
    },

    /**
     * For model calls that tools make themselves.
     * @param {unknown} usage
     * @param {unknown} quota
     * @param {{ taskId?: string, operationId?: string }} [source]
     */
    recordUsage(usage, quota, { taskId, operationId } = {}) {
      workspace.identity();
      const task = taskId ? workspace.find(taskId) : workspace.focused;
      if (!task) return false;
      const counted = addUsage(task, { usage, quota }, operationId, workspace.now());
      workspace.publish(task);
      return counted;
    },
  };
}

/** @param {unknown} text */
function checkedInstruction(text) {
  const instruction = String(text ?? '').trim();
  if (instruction.length > MAX_INPUT_LENGTH) throw failure('INVALID_ASSISTANT_INPUT', '指令不能超过16000字');
  return instruction;
}
