import { replyAttachments } from './requests.js';
import { addToolResult, receiptsOfTurn } from './task.js';
import { replyText } from './text.js';

/** @import { Task, VisibleMessage } from './types.js' */
/** @import { Workspace } from './workspace.js' */

const REVISION_RULE =
  '以下修订内容取代原指令。保留已完成操作及真实回执，不要重复创建或执行已经完成的内容；只处理修订要求的后续变更。';

/**
 * @param {Task} task
 * @param {boolean} editedTurn
 */
export function openNextTurn(task, editedTurn) {
  const [unresolved] = task.pendingCalls;
  if (unresolved) {
    // The write may have happened. The model is told so instead of the call being retried blindly.
    const message = task.error || '执行已停止，结果尚未确认';
    addToolResult(task, unresolved, { status: task.status, message, operationId: unresolved.operationId });
  }
  /** @type {Partial<Task>} */
  const next = {
    useAppTools: task.status === 'waiting' && awaitsBusinessAnswer(task),
    userTurn: task.userTurn + 1,
    editedTurn,
    pendingCalls: [],
    planOperationId: '',
    replyOperationId: '',
    directReply: false,
    replyPreview: '',
    requiresAction: false,
    verificationPending: false,
    completionRechecks: 0,
    correctionCount: 0,
  };
  Object.assign(task, next);
}

/** @param {Task} task */
function awaitsBusinessAnswer(task) {
  const toolWaits = receiptsOfTurn(task).some(({ status }) => status === 'waiting');
  return task.requiresAction || task.verificationPending || task.choices.length > 0 || toolWaits;
}

/**
 * Adds what the learner sent to the chat and to the planner's transcript.
 * @param {Workspace} workspace
 * @param {Task} task
 * @param {string} text
 * @param {AssistantAttachment[]} [attachments]
 * @param {VisibleMessage} [edited] the earlier instruction that this one replaces
 */
export function addInstruction(workspace, task, text, attachments = [], edited) {
  const added = attachments.map((attachment) => ({
    ...attachment,
    id: attachment.id || workspace.createId(),
  }));
  task.attachments.push(...added);
  if (edited) Object.assign(task, { chat: task.chat.slice(0, task.chat.indexOf(edited)), choices: [] });

  const instruction = edited
    ? `用户修订了先前指令：${edited.content}\n${REVISION_RULE}\n修订指令：${text}`
    : text;
  const listed = JSON.stringify(added.map(({ id, name, type }) => ({ id, name, type })));
  task.messages.push({
    role: 'user',
    content: added.length ? `${instruction}\n附件：${listed}` : instruction,
  });

  const choice = task.choices.find(({ value }) => value === text);
  const message = workspace.show(task, 'user', choice ? replyText(choice.label) || '已选择' : text);
  const own = added.length ? added.map(({ id }) => id) : edited?.attachmentIds;
  const attachmentIds = own?.length ? own : replyAttachments(task, message).map(({ id }) => id);
  if (attachmentIds.length) message.attachmentIds = attachmentIds;
}
