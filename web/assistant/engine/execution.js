import { errorMessage, warn } from '../../lib/errors.js';
import { isRecord } from '../../lib/values.js';
import { codeOf, failure, failureField } from '../failure.js';
import { isAuthoritative, isFailed, isOnlySubmitted, isWaiting } from '../results.js';
import { catalogueOf, titleOf } from './catalogue.js';
import { isCorrectable } from './failures.js';
import { addOutputs, choicesOf, present } from './presentation.js';
import { safeData } from './safe-data.js';
import { addToolResult, receiptsOfTurn } from './task.js';
import { BROWSING_TOOLS, OPENING_TOOLS, PREPARATION_TOOLS } from './tool-kinds.js';
import { addFailureUsage } from './usage.js';
import { validate } from './validate.js';

/** @import { Receipt, Step, Task } from './types.js' */
/** @import { Workspace } from './workspace.js' */

const MOST_IDENTICAL_READS = 3;
const VOLATILE_KEYS = ['ref', 'visibleMessageId'];
const CORRECTION_NOTE = '此操作未成功。依据错误修正参数或查询真实资料后继续，不要声称已完成。';
const SNAPSHOT_NOTE =
  '当前界面快照可供核对，但没有权威保存回执。请核对实际状态后返回可验证的完成依据，不能把提交/打开当作保存成功。';

/**
 * A call stays pending until its outcome is known, so that "继续" retries it under the same operation id.
 * @param {Workspace} workspace
 * @param {Task} task
 */
export async function executePendingCalls(workspace, task) {
  while (task.pendingCalls.length) {
    workspace.check(task);
    const [receipt] = task.pendingCalls;
    refuseRepeatedRead(task, receipt);
    if (receipt.status === 'completed') {
      reportResult(task, receipt);
      task.pendingCalls.shift();
    } else await execute(workspace, task, receipt);
  }
}

/**
 * @param {Workspace} workspace
 * @param {Task} task
 * @param {{ id: string, operationId: string }} call
 * @returns {ToolContext}
 */
export function toolContext(workspace, task, { id: callId, operationId }) {
  const { identity, id: taskId, userTurn, attachments, controller } = task;
  const { signal } = controller;
  const isCurrent = () => workspace.isCurrent(task) && !signal.aborted;
  return { identity, operationId, taskId, userTurn, callId, signal, attachments, isCurrent };
}

/**
 * @param {Workspace} workspace
 * @param {Task} task
 * @param {Receipt} receipt
 */
async function execute(workspace, task, receipt) {
  const tool = catalogueOf(workspace, task).get(receipt.name);
  const step = beginStep(task, receipt, titleOf(tool ?? receipt), workspace.now());
  workspace.publish(task);

  let result;
  try {
    result = await callTool(workspace, task, receipt, tool);
  } catch (error) {
    if (!workspace.isCurrent(task)) throw error;
    const stopped = task.controller.signal.aborted;
    const outcome = stopped
      ? { status: 'cancelled' }
      : { status: 'error', error: errorMessage(error, '操作失败') };
    Object.assign(step, outcome, { finishedAt: workspace.now() });
    addFailureUsage(task, error, receipt.operationId, workspace.now());
    if (stopped || !offerCorrection(workspace, task, receipt, error)) throw error;
    return workspace.saveAndCheck(task);
  }

  const status = isWaiting(result) ? 'waiting' : 'completed';
  Object.assign(receipt, { status, result });
  Object.assign(step, { status, finishedAt: workspace.now(), summary: stepSummary(receipt.name, result) });
  if (status === 'waiting') return waitForLearner(workspace, task, receipt, result);

  if (tool?.presentResult) present(workspace, task, receipt, result);
  if (!receipt.readOnly) receipt.completedMutationVersion = ++task.mutationVersion;
  if (!PREPARATION_TOOLS.has(receipt.name)) task.correctionCount = 0;
  reportResult(task, receipt);
  task.pendingCalls.shift();
  await workspace.saveAndCheck(task);
  const info = { name: receipt.name, operationId: receipt.operationId, taskId: task.id };
  await (async () => workspace.options.onResult?.(result, info))().catch(warn('A result listener failed'));
  workspace.check(task);
  workspace.publish(task);
}

/**
 * @param {Task} task
 * @param {Receipt} receipt
 * @param {string} title
 * @param {number} startedAt
 */
function beginStep(task, { id, name }, title, startedAt) {
  /** @type {Step} */
  const step = { id, name, title, status: 'running', startedAt };
  const index = task.steps.findIndex((earlier) => earlier.id === id);
  task.steps[index < 0 ? task.steps.length : index] = step;
  task.status = 'running';
  return step;
}

/**
 * @param {Workspace} workspace
 * @param {Task} task
 * @param {Receipt} receipt
 * @param {AssistantToolDefinition | undefined} tool
 * @returns {Promise<ToolResult>}
 */
async function callTool(workspace, task, receipt, tool) {
  if (!tool) throw failure('ASSISTANT_TOOL_UNAVAILABLE', '当前账号没有此操作权限，或操作暂不可用');
  validate(receipt.arguments, tool.inputSchema);
  // Saved before the call: after a crash, the operation id of a write that may have happened is known.
  receipt.attempted = true;
  await workspace.saveAndCheck(task);

  const result = await tool.execute(
    structuredClone(receipt.arguments),
    toolContext(workspace, task, receipt),
  );
  workspace.check(task);
  if (!isFailed(result)) return safeData(isRecord(result) ? result : { value: result });

  const { code, message, details } = isRecord(result.error) ? { ...result, ...result.error } : result;
  const more = { details, recoverable: result.recoverable };
  throw failure(code || 'ASSISTANT_TOOL_FAILED', message || '操作失败，请重试', more);
}

/**
 * @param {string} name
 * @param {ToolResult} result
 */
function stepSummary(name, { summary, message, question }) {
  const said = [summary, message, question].find((text) => text && typeof text === 'string');
  return (name !== 'load_tools' && said) || '已完成';
}

/**
 * @param {Task} task
 * @param {Receipt} receipt
 */
function reportResult(task, receipt) {
  const { result = {} } = receipt;
  addToolResult(task, receipt, result.modelResult ?? result);
  addOutputs(task, result);

  const isOnlyOpened = result.opened === true && task.requiresAction;
  if (isAuthoritative(result)) task.verificationPending = false;
  else if (isOnlySubmitted(result) || result.requiresVerification === true || isOnlyOpened) {
    task.verificationPending = true;
  }
  if (receipt.name === 'inspect_ui' && task.verificationPending) {
    addToolResult(task, { name: 'verification_check' }, { verificationNeeded: true, message: SNAPSHOT_NOTE });
  }
}

/**
 * @param {Workspace} workspace
 * @param {Task} task
 * @param {Receipt} receipt
 * @param {ToolResult} result
 */
function waitForLearner(workspace, task, receipt, result) {
  reportResult(task, receipt);
  const question = String(result.question || result.message || '请补充必要信息');
  Object.assign(task, { status: 'waiting', question, choices: choicesOf(result), pendingCalls: [] });
  workspace.show(task, 'assistant', question);
}

/**
 * True when the failure goes back to the model, which then plans anew.
 * @param {Workspace} workspace
 * @param {Task} task
 * @param {Receipt} receipt
 * @param {unknown} error
 */
function offerCorrection(workspace, task, receipt, error) {
  const hasTriesLeft = task.correctionCount < workspace.options.maxCorrections;
  if (receipt.directCommand || !hasTriesLeft || !isCorrectable(error)) return false;
  task.correctionCount += 1;
  task.pendingCalls = [];
  Object.assign(receipt, { status: 'failed', attempted: false });
  const told = { code: codeOf(error), message: errorMessage(error), details: failureField(error, 'details') };
  addToolResult(
    task,
    receipt,
    safeData({ ok: false, recoverable: true, error: told, message: CORRECTION_NOTE }),
  );
  return true;
}

/**
 * @param {Task} task
 * @param {Receipt} receipt
 */
function refuseRepeatedRead(task, receipt) {
  if (!BROWSING_TOOLS.has(receipt.name)) return;
  const completed = receiptsOfTurn(task).filter(({ status }) => status === 'completed');
  /** @type {string[]} */
  let seen = [];
  for (const message of task.messages.filter(({ _tool }) => _tool)) {
    const { operationId, result } = JSON.parse(message.content).toolResult;
    const earlier = completed.find((candidate) => candidate.operationId === operationId);
    if (!earlier) continue;
    if (!earlier.readOnly && !OPENING_TOOLS.has(earlier.name)) seen = [];
    if (earlier.fingerprint !== receipt.fingerprint) continue;
    seen.push(JSON.stringify(result, (key, value) => (VOLATILE_KEYS.includes(key) ? undefined : value)));
  }
  if (seen.length >= MOST_IDENTICAL_READS && seen.at(-1) === seen.at(-2)) {
    throw failure('ASSISTANT_NO_PROGRESS', '没有新的查询结果，已停止重复查询。请补充具体目标后继续');
  }
}
