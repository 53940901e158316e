import { failure } from '../failure.js';
import { toolContext } from './execution.js';
import { replyAttachments } from './requests.js';
import { allReceipts, instructionsOf } from './task.js';
import { cut } from './transcript.js';

/** @import { Task, VisibleMessage } from './types.js' */
/** @import { Workspace } from './workspace.js' */

const CHAT_INPUT_BYTES = 700_000;
const CONVERSATION = { messages: 12, whole: 2, longestOlder: 3000 };
const LONGEST_MATERIAL_NAME = 120;

/** @param {object} input */
const isTooLarge = (input) => new TextEncoder().encode(JSON.stringify(input)).length > CHAT_INPUT_BYTES;

/**
 * What the model gets to reply to. Pictures that do not fit are sent as their transcription.
 * @param {Workspace} workspace
 * @param {Task} task
 */
export async function replyInput(workspace, task) {
  const instruction = instructionsOf(task).at(-1);
  const attachments = replyAttachments(task, instruction);
  const isChat = Boolean(workspace.options.directReplies) || task.directReply || attachments.length > 0;
  /** @param {(attachment: AssistantAttachment) => object} toMaterial */
  const inputWith = (toMaterial) => ({
    conversation: conversationUpTo(task, instruction),
    ...(attachments.length > 0 && { materials: attachments.map(toMaterial) }),
    ...(task.directReply && { autoRoute: true }),
  });

  let input = inputWith((attachment) => (isPicture(attachment) ? asPicture(attachment) : asText(attachment)));
  if (isTooLarge(input) && attachments.some(isPicture) && workspace.options.readReplyMaterial) {
    for (const picture of attachments.filter(isPicture)) await transcribe(workspace, task, picture);
    input = inputWith(asText);
  }
  if (isChat && isTooLarge(input))
    throw failure('ASSISTANT_REPLY_MATERIAL_LIMIT', '材料较长，请分段提交后再继续');
  return { input, isChat };
}

/**
 * @param {Task} task
 * @param {VisibleMessage | undefined} instruction
 */
function conversationUpTo(task, instruction) {
  const presented = new Set(allReceipts(task).map(({ presentationMessageId }) => presentationMessageId));
  const messages = task.chat
    .slice(0, instruction ? task.chat.indexOf(instruction) + 1 : 0)
    .filter(({ id }) => !presented.has(id))
    .slice(-CONVERSATION.messages);
  return messages.map(({ role, content }, index) => {
    const isOlder = index < messages.length - CONVERSATION.whole;
    return { role, content: isOlder ? cut(content, CONVERSATION.longestOlder) : content };
  });
}

/**
 * @param {Workspace} workspace
 * @param {Task} task
 * @param {AssistantAttachment} picture
 */
async function transcribe(workspace, task, picture) {
  if (picture.content || picture.text) return;
  const context = toolContext(workspace, task, { id: 'reply', operationId: task.replyOperationId });
  const material = await workspace.options.readReplyMaterial?.(picture, context);
  workspace.check(task);
  picture.content = material?.content;
  await workspace.saveAndCheck(task);
}

/** @param {AssistantAttachment} attachment */
function isPicture({ kind, dataUrl }) {
  return kind === 'image' && Boolean(dataUrl);
}

/** @param {AssistantAttachment} attachment */
function asPicture({ name, dataUrl }) {
  return { name: cut(name || '图片', LONGEST_MATERIAL_NAME), image: dataUrl };
}

/** @param {AssistantAttachment} attachment */
function asText({ name, content, text }) {
  return {
    name: cut(name || '附件', LONGEST_MATERIAL_NAME),
    text: content || text || '这份附件需要重新添加才能读取。',
  };
}
