// Answers without tools: a direct reply to plain conversation, or a fallback after a plan has failed.

import { isRecord } from '../../lib/values.js';
import { codeOf, failure } from '../failure.js';
import { directCommand, harderGrammarCommand } from './commands.js';
import { LOST_REPLY, NO_REPLY } from './failures.js';
import { replyInput } from './reply-input.js';
import { APP_REQUEST, APP_WRITE_REQUEST, CONVERSATION_REQUEST, OPERATION_FOLLOW_UP } from './requests.js';
import { addToolResult, allReceipts, wasTried } from './task.js';
import { MAX_INPUT_LENGTH, replyText } from './text.js';
import { PREPARATION_TOOLS } from './tool-kinds.js';
import { addFailureUsage, addUsage } from './usage.js';

/** @import { Task } from './types.js' */
/** @import { Workspace } from './workspace.js' */

const HEAD_LENGTH = 600;
const LONGEST_CHAT_REPLY = 64_000;
const REPAINT_INTERVAL_MS = 45;
const DIRECT_REPLY_PROMPT = '直接完成当前请求，按用户要求的语言、格式和篇幅作答。';
const REPLY_PROMPT =
  '根据对话回答最后一条用户消息。能讲解、出题或给出草稿就直接给具体内容。初中语法题太简单时围绕原主题原创高中题，先出题，等用户作答再讲解。' +
  '只在对话中回答，勿声称题来自内置题库或已打开页面、保存、布置、导出、记录学习结果。' +
  '需要真实资料或账号数据时，请用户提供必要信息或给出可确认的下一步，勿猜造。不要提及工具、报错或内部流程。';
const JSON_FORM = '用纯文本，只返回 JSON {"answer":"答复正文"}。';
const UNCONFIRMED_NOTE = '当前没有操作成功回执。用户再次请求时核对原操作，不要重复执行。';

/** @param {{ name: string }} call */
const isPreparation = ({ name }) => PREPARATION_TOOLS.has(name);

/**
 * @param {Workspace} workspace
 * @param {Task} task
 */
export function shouldReplyDirectly({ options }, task) {
  if (!options.generateReply || !options.directReplies) return false;
  if (task.replyOperationId || task.useAppTools || !task.pendingCalls.every(isPreparation)) return false;
  const message = task.chat.at(-1);
  if (message?.role !== 'user' || directCommand(message.content) || harderGrammarCommand(task)) return false;

  const head = message.content.slice(0, HEAD_LENGTH);
  const hasOperated = allReceipts(task).some((receipt) => wasTried(receipt) && !isPreparation(receipt));
  if (hasOperated && OPERATION_FOLLOW_UP.test(head)) return false;
  const [firstLine] = message.content.split('\n');
  return (CONVERSATION_REQUEST.test(firstLine) && !APP_WRITE_REQUEST.test(head)) || !APP_REQUEST.test(head);
}

/**
 * Produces the pending reply and completes the task. False when the model hands it over to the tools.
 * @param {Workspace} workspace
 * @param {Task} task
 */
export async function generateChatReply(workspace, task) {
  Object.assign(task, { status: 'planning', liveStatus: '正在回复', replyPreview: '' });
  workspace.publish(task);
  await workspace.saveAndCheck(task);

  const { value, isChat } = await requestReply(workspace, task);
  const fields = isRecord(value) && Object.keys(value).length === 1 ? value : {};
  if (task.directReply && fields.requiresApp === true) {
    Object.assign(task, { useAppTools: true, directReply: false, replyOperationId: '' });
    Object.assign(task, { liveStatus: '', replyPreview: '' });
    await workspace.saveAndCheck(task);
    return false;
  }

  const answer = usableAnswer(fields.answer, isChat);
  if (!answer) {
    task.replyOperationId = workspace.createId();
    throw failure('ASSISTANT_ANSWER_MISSING', NO_REPLY);
  }
  complete(workspace, task, answer);
  return true;
}

/**
 * @param {Workspace} workspace
 * @param {Task} task
 */
async function requestReply(workspace, task) {
  const { replyOperationId: operationId, directReply, identity } = task;
  const preview = createPreview(workspace, task);
  try {
    const { input, isChat } = await replyInput(workspace, task);
    const reply = await workspace.options.generateReply?.({
      kind: isChat ? 'chat_reply' : 'general',
      prompt: directReply ? DIRECT_REPLY_PROMPT : REPLY_PROMPT + (isChat ? '' : JSON_FORM),
      input,
      operationId,
      identity,
      signal: task.controller.signal,
      ...(isChat && { onDelta: preview.extend }),
    });
    workspace.check(task);
    addUsage(task, reply ?? {}, operationId, workspace.now());
    return { value: reply?.value, isChat };
  } catch (error) {
    workspace.check(task);
    addFailureUsage(task, error, operationId, workspace.now());
    if (LOST_REPLY.includes(codeOf(error))) task.replyOperationId = workspace.createId();
    throw error;
  } finally {
    preview.close();
  }
}

/**
 * The first piece of a streamed reply is painted at once, the later ones in batches.
 * @param {Workspace} workspace
 * @param {Task} task
 */
function createPreview(workspace, task) {
  let isOpen = true;
  /** @type {ReturnType<typeof setTimeout> | undefined} */
  let timer;

  function repaint() {
    timer = undefined;
    if (task === workspace.focused && workspace.mayRun(task)) workspace.notify(null, true);
  }

  return {
    /** @param {string} text */
    extend(text) {
      if (!isOpen || !workspace.mayRun(task)) return;
      const isFirst = !task.replyPreview;
      task.replyPreview = (task.replyPreview + text).slice(0, LONGEST_CHAT_REPLY);
      if (isFirst) repaint();
      else timer ??= setTimeout(repaint, REPAINT_INTERVAL_MS);
    },
    close() {
      isOpen = false;
      clearTimeout(timer);
    },
  };
}

/**
 * @param {unknown} answer
 * @param {boolean} isChat
 */
function usableAnswer(answer, isChat) {
  if (typeof answer !== 'string' || answer.length > (isChat ? LONGEST_CHAT_REPLY : MAX_INPUT_LENGTH))
    return '';
  return isChat ? answer.trim() : replyText(answer);
}

/**
 * @param {Workspace} workspace
 * @param {Task} task
 * @param {string} answer
 */
function complete(workspace, task, answer) {
  if (task.directReply) task.steps = task.steps.filter((step) => !isPreparation(step));
  const [unresolved] = task.pendingCalls;
  if (unresolved && unresolved.status !== 'completed' && !isPreparation(unresolved)) {
    unresolved.status = 'failed';
    addToolResult(task, unresolved, { ok: false, status: 'unconfirmed', message: UNCONFIRMED_NOTE });
  }
  task.messages.push({
    role: 'assistant',
    content: JSON.stringify({ message: answer, toolCalls: [], done: true }),
  });
  workspace.show(
    task,
    'assistant',
    answer,
    task.directReply ? { contentReply: true } : { fallbackReply: true },
  );

  /** @type {Partial<Task>} */
  const finished = {
    status: 'completed',
    question: '',
    pendingCalls: [],
    replyOperationId: '',
    planOperationId: '',
    directReply: false,
    planningCorrections: 0,
  };
  Object.assign(task, finished);
}
