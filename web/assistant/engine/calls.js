// Gives each proposed call its receipt. Reusing a receipt is what keeps a write from happening twice.

import { isRecord } from '../../lib/values.js';
import { failure } from '../failure.js';
import { catalogueOf } from './catalogue.js';
import { invalidPlan } from './planning.js';
import { allReceipts } from './task.js';

/** @import { Receipt, Row, Task } from './types.js' */
/** @import { Workspace } from './workspace.js' */

/** @type {(mark: AssistantToolDefinition['readOnly'], args: ToolArguments) => boolean} */
const holds = (mark, args) => Boolean(typeof mark === 'function' ? mark(args) : mark);

/**
 * @param {Workspace} workspace
 * @param {Task} task
 * @param {Row[]} proposed
 * @param {boolean} directCommand
 * @returns {Receipt[]}
 */
export function prepareCalls(workspace, task, proposed, directCommand) {
  const calls = proposed.map(checkedCall);
  if (new Set(calls.map(({ modelId }) => modelId)).size < calls.length) {
    throw failure('ASSISTANT_CALL_CONFLICT', 'AI 单步操作编号重复，请重试');
  }

  const catalogue = catalogueOf(workspace, task);
  let followsNewWrite = false;
  return calls.map((call) => {
    const id = [task.userTurn, task.planCount, call.modelId].join(':');
    const tool = catalogue.get(call.name);
    /** @type {Receipt} */
    const receipt = task.receipts.get(id) ??
      earlierReceipt(task, call, tool, followsNewWrite) ?? {
        ...call,
        id,
        operationId: workspace.createId(),
        readOnly: holds(tool?.readOnly, call.arguments),
        status: 'pending',
        userTurn: task.userTurn,
      };
    if (receipt.fingerprint !== call.fingerprint) {
      throw failure('ASSISTANT_CALL_CONFLICT', 'AI 操作编号冲突，请重新发起任务');
    }
    if (receipt.status !== 'completed') {
      Object.assign(receipt, { userTurn: task.userTurn, directCommand });
      followsNewWrite ||= !receipt.readOnly;
    } else if (task.editedTurn) receipt.reusedInUserTurn = task.userTurn;
    // The result must answer the call as the model has named it this time.
    receipt.modelId = call.modelId;
    task.receipts.set(id, receipt);
    return receipt;
  });
}

/**
 * @param {unknown} call
 * @param {number} index
 */
function checkedCall(call, index) {
  if (!isRecord(call) || typeof call.name !== 'string' || !isRecord(call.arguments ?? {})) {
    throw invalidPlan('AI 返回的操作参数无效');
  }
  /** @type {Pick<Receipt, 'name' | 'arguments'>} */
  const content = { name: call.name, arguments: call.arguments ?? {} };
  return { ...content, modelId: String(call.id ?? index), fingerprint: JSON.stringify(content) };
}

/**
 * @param {Task} task
 * @param {ReturnType<typeof checkedCall>} call
 * @param {AssistantToolDefinition | undefined} tool
 * @param {boolean} followsNewWrite an earlier call of this step will change something first
 */
function earlierReceipt(task, call, tool, followsNewWrite) {
  const alike = allReceipts(task).filter(({ fingerprint }) => fingerprint === call.fingerprint);
  const unanswered = alike.find(({ attempted, status }) => attempted && status !== 'completed');
  if (unanswered) return unanswered;

  const survivesEdit = task.editedTurn && holds(tool?.preserveOnEdit, call.arguments);
  return alike.reverse().find(({ status, userTurn, readOnly, completedMutationVersion }) => {
    if (status !== 'completed') return false;
    if (!readOnly && survivesEdit) return true;
    const isLatestWrite = !readOnly && !followsNewWrite && completedMutationVersion === task.mutationVersion;
    return userTurn === task.userTurn && (isLatestWrite || tool?.reuseCompleted);
  });
}
