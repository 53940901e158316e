import { errorMessage } from '../../lib/errors.js';
import { isRecord } from '../../lib/values.js';
import { codeOf, failure, failureField } from '../failure.js';
import { catalogueOf, plannerTools } from './catalogue.js';
import { directCommand, harderGrammarCommand } from './commands.js';
import { LOST_PLAN } from './failures.js';
import { safeData } from './safe-data.js';
import { plannerMessages } from './transcript.js';
import { addFailureUsage, addUsage } from './usage.js';

/** @import { EntryCommand, Proposal, Task } from './types.js' */
/** @import { Workspace } from './workspace.js' */

const LOST_PLAN_NOTE =
  '上个规划响应未收到，没有据此执行任何工具。根据已有成功回执重新规划；若存在结果尚未确认的业务操作，先核查，不要重复创建。';

/** @param {string} message */
export const invalidPlan = (message) => failure('INVALID_ASSISTANT_PLAN', message);

/**
 * The next proposal, from an entry command or from the model. Null when the model has to be asked again.
 * @param {Workspace} workspace
 * @param {Task} task
 * @returns {Promise<{ proposal: Proposal, command: EntryCommand | null } | null>}
 */
export async function planStep(workspace, task) {
  task.status = 'planning';
  if (!task.planOperationId) {
    task.directPlan = entryCommand(workspace, task);
    task.planOperationId = workspace.createId();
  }
  workspace.publish(task);
  await workspace.saveAndCheck(task);

  const { directPlan: command, planOperationId } = task;
  let answer;
  try {
    answer = command ? localProposal(command) : await askPlanner(workspace, task);
  } catch (error) {
    workspace.check(task);
    addFailureUsage(task, error, planOperationId, workspace.now());
    if (!noteLostPlan(workspace, task, error)) throw error;
    return null;
  }
  workspace.check(task);
  Object.assign(task, { planOperationId: '', directPlan: null });
  if (isRecord(answer)) addUsage(task, answer, planOperationId, workspace.now());

  const proposal = parseProposal(answer);
  task.planningCorrections = 0;
  task.requiresAction ||= proposal.requiresAction === true;
  task.planCount += 1;
  return { proposal, command };
}

/**
 * @param {Workspace} workspace
 * @param {Task} task
 */
function entryCommand(workspace, task) {
  const last = task.messages.at(-1);
  const isInstruction = last?.role === 'user' && !last._tool;
  const command = (isInstruction && directCommand(last.content)) || harderGrammarCommand(task);
  return command && catalogueOf(workspace, task).has(command.name) ? command : null;
}

/** @param {EntryCommand} command */
function localProposal({ name, arguments: args }) {
  const toolCalls = [{ id: 'direct', name, arguments: args }];
  return { message: '', toolCalls, done: false, requiresAction: true, completeAfterTools: true };
}

/**
 * @param {Workspace} workspace
 * @param {Task} task
 */
async function askPlanner(workspace, task) {
  const { plan, getAppContext } = workspace.options;
  const appContext = getAppContext && safeData(await getAppContext());
  workspace.check(task);
  return plan({
    messages: plannerMessages(task),
    tools: plannerTools(catalogueOf(workspace, task), task),
    ...(appContext && { appContext }),
    operationId: task.planOperationId,
    taskId: task.id,
    signal: task.controller.signal,
    identity: task.identity,
  });
}

/**
 * True when the model gets another try at once.
 * @param {Workspace} workspace
 * @param {Task} task
 * @param {unknown} error
 */
function noteLostPlan(workspace, task, error) {
  const code = codeOf(error);
  if (!LOST_PLAN.includes(code)) return false;
  task.planOperationId = '';
  task.messages.push({ role: 'user', content: LOST_PLAN_NOTE });
  if (task.planningCorrections >= workspace.options.maxPlanningCorrections) return false;

  task.planningCorrections += 1;
  const details = JSON.stringify(safeData(failureField(error, 'details') ?? {}));
  const content = `请自行修正这一可恢复的规划错误：${errorMessage(error, code)}。${details}`;
  task.messages.push({ role: 'user', content });
  return true;
}

/**
 * @param {unknown} answer
 * @returns {Proposal} without the answer's usage and quota, which are no part of the transcript
 */
function parseProposal(answer) {
  if (!isRecord(answer)) throw invalidPlan('AI 返回的任务步骤无效，请重试');
  const toolCalls = answer.toolCalls ?? [];
  if (!Array.isArray(toolCalls)) throw invalidPlan('AI 返回的操作列表无效，请重试');
  const message = typeof answer.message === 'string' ? answer.message.trim() : '';
  if (!toolCalls.length && !message) throw invalidPlan('AI 未返回有效答复或操作，请重试当前步骤');
  return {
    message,
    toolCalls,
    done: answer.done === true,
    completeAfterTools: answer.completeAfterTools === true || undefined,
    requiresAction: typeof answer.requiresAction === 'boolean' ? answer.requiresAction : undefined,
    completionEvidence: answer.completionEvidence,
  };
}
