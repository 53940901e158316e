// One run of a task: a reply, or steps of planning and calls, until it ends in one of the task's statuses.

import { serverErrorMessage, warn } from '../../lib/errors.js';
import { codeOf, failure, failureField } from '../failure.js';
import { prepareCalls } from './calls.js';
import { concludeAfterCalls, concludeWithoutCalls, isWordErrorTurn } from './conclusion.js';
import { executePendingCalls } from './execution.js';
import { EXPLAINED_REPLY_FAILURES, NO_REPLY, REPLY_AFTER_PLAN_ERROR, replyBlocked } from './failures.js';
import { planStep } from './planning.js';
import { generateChatReply, shouldReplyDirectly } from './reply.js';
import { receiptsOfTurn, snapshotOf, wasTried } from './task.js';
import { ACCOUNT_DATA_TOOLS } from './tool-kinds.js';
import { addUsage } from './usage.js';

/** @import { Task } from './types.js' */
/** @import { Workspace } from './workspace.js' */

/**
 * Never rejects: a failure is recorded on the task. Resolves with null when the task no longer counts.
 * @param {Workspace} workspace
 * @param {Task} task
 */
export function startRun(workspace, task) {
  /** @type {Partial<Task>} */
  const fresh = { status: 'planning', error: '', question: '', choices: [], recovered: false };
  Object.assign(task, fresh, { controller: new AbortController() });
  // Deferred, so that whoever hears of the first change already finds the task running.
  const running = Promise.resolve()
    .then(() => run(workspace, task))
    .catch((error) => recover(workspace, task, error))
    .then(() => (workspace.isCurrent(task) ? snapshotOf(task) : null))
    .finally(() => {
      task.running = null;
      if (workspace.background.get(task.id) === task) workspace.background.delete(task.id);
      workspace.reportRunning();
    });
  task.running = running;
  workspace.publish(task);
  workspace.reportRunning();
  return running;
}

/**
 * @param {Workspace} workspace
 * @param {Task} task
 */
async function run(workspace, task) {
  workspace.check(task);
  if (shouldReplyDirectly(workspace, task)) {
    Object.assign(task, { directReply: true, replyOperationId: workspace.createId() });
  }
  const replied = task.replyOperationId && (await generateChatReply(workspace, task));
  if (!replied) while (!(await advance(workspace, task))) await workspace.saveAndCheck(task);
  await settle(workspace, task);
}

/**
 * Executes what is pending and plans once. True when the task is completed or waits for the learner.
 * @param {Workspace} workspace
 * @param {Task} task
 */
async function advance(workspace, task) {
  workspace.check(task);
  await executePendingCalls(workspace, task);
  if (task.status === 'waiting' || concludeAfterCalls(workspace, task)) return true;
  if (task.planCount >= task.nextPlanLimit) {
    task.nextPlanLimit = task.planCount + workspace.options.maxSteps;
    throw failure('ASSISTANT_STEP_LIMIT', '任务步骤较多，点击继续后接着处理');
  }

  const planned = await planStep(workspace, task);
  if (!planned) return false;
  const { proposal, command } = planned;
  if (!proposal.toolCalls.length) return concludeWithoutCalls(workspace, task, proposal);

  task.pendingCalls = prepareCalls(workspace, task, proposal.toolCalls, Boolean(command));
  task.liveStatus = proposal.message;
  task.messages.push({
    role: 'assistant',
    content: JSON.stringify(proposal),
    _calls: task.pendingCalls.map(({ id }) => id),
    _directCompletion: command?.completionMessage,
  });
  return false;
}

/**
 * @param {Workspace} workspace
 * @param {Task} task
 */
function settle(workspace, task) {
  Object.assign(task, { liveStatus: '', replyPreview: '' });
  workspace.publish(task);
  return workspace.checkpoint(task, { allowStopped: true });
}

/**
 * @param {Workspace} workspace
 * @param {Task} task
 * @param {unknown} firstError
 */
async function recover(workspace, task, firstError) {
  let error = firstError;
  if (mayReplyInstead(workspace, task, error)) {
    task.replyOperationId = workspace.createId();
    try {
      await generateChatReply(workspace, task);
      return await settle(workspace, task);
    } catch (replyError) {
      error = replyError;
    }
  }
  if (!workspace.isCurrent(task)) return;
  Object.assign(task, failedState(task, error));
  addUsage(task, { quota: failureField(error, 'quota') }, undefined, workspace.now());
  await settle(workspace, task).catch(warn('The assistant could not save a stopped task'));
}

/**
 * @param {Workspace} workspace
 * @param {Task} task
 * @param {unknown} error
 */
function mayReplyInstead(workspace, task, error) {
  if (!workspace.options.generateReply || !workspace.mayRun(task) || task.replyOperationId) return false;
  if (touchedAccountData(task) || isWordErrorTurn(task) || replyBlocked(error)) return false;
  const code = codeOf(error);
  return (
    task.pendingCalls.length > 0 || code === 'ASSISTANT_NO_PROGRESS' || REPLY_AFTER_PLAN_ERROR.includes(code)
  );
}

/** @param {Task} task */
function touchedAccountData(task) {
  const calls = [...task.pendingCalls.slice(0, 1), ...receiptsOfTurn(task).filter(wasTried)];
  return calls.some(({ name }) => ACCOUNT_DATA_TOOLS.has(name));
}

/**
 * @param {Task} task
 * @param {unknown} error
 * @returns {Pick<Task, 'status' | 'error'>}
 */
function failedState(task, error) {
  const code = codeOf(error);
  if (task.controller.signal.aborted || code === 'ASSISTANT_CANCELLED')
    return { status: 'cancelled', error: '' };
  const message = serverErrorMessage(error, '任务失败，请重试');
  const isOnlyReply = task.replyOperationId && !touchedAccountData(task) && !replyBlocked(error);
  if (!isOnlyReply) return { status: 'error', error: message };
  return { status: 'paused', error: EXPLAINED_REPLY_FAILURES.includes(code) ? message : NO_REPLY };
}
