// Decides whether a task is really finished. A model's word for it is never enough.

import { unique } from '../../lib/values.js';
import { failure } from '../failure.js';
import { isAuthoritative } from '../results.js';
import { WORD_ERROR_REQUEST } from './requests.js';
import { addToolResult, allReceipts, instructionsOf, receiptsOfTurn, wasTried } from './task.js';
import { replyText } from './text.js';
import { PREPARATION_TOOLS, WORD_ERROR_READERS } from './tool-kinds.js';

/** @import { Proposal, Receipt, Task } from './types.js' */
/** @import { Workspace } from './workspace.js' */

const MOST_COMPLETION_RECHECKS = 2;
const PROGRESS_ONLY =
  /^(?:(?:已经|已)(?:读取|读到|找到|获取|定位).{0,70}[，,。.\s]+)?我?正在(?:读取|查询|整理|准备|生成|处理|发送|定位)[^?？]*$/;
const ANSWER_NOTE =
  '刚才只返回了处理进度，用户尚未收到答案。请根据已有结果直接给具体内容，不要再次重复读取。' +
  '要展示资料原文可用read_builtin_content的present:true；要当前窗口聊天原文用show_conversation，不把内部工具回执冒充用户已看到的消息。';
const EVIDENCE_NOTE =
  '请按已有真实回执核验操作结果；打开页面或提交请求不代表保存完成。若需要本人输入请明确返回等待状态。';

/** @param {Task} task */
export function isWordErrorTurn(task) {
  return WORD_ERROR_REQUEST.test(instructionsOf(task).at(-1)?.content ?? '');
}

/**
 * Completes the task without another model call when the last calls were all it needed and are confirmed.
 * @param {Workspace} workspace
 * @param {Task} task
 */
export function concludeAfterCalls(workspace, task) {
  const proposal = task.messages.filter(({ _calls }) => _calls?.length).at(-1);
  if (!proposal?._calls) return false;
  const calls = proposal._calls.flatMap((id) => task.receipts.get(id) ?? []);
  const completed = calls.filter(
    ({ userTurn, status }) => userTurn === task.userTurn && status === 'completed',
  );
  const confirmed = completed.filter((call) => isAuthoritative(call.result) || call.presentationMessageId);

  if (confirmed.length < proposal._calls.length || task.verificationPending) {
    if (!completed.some(({ directCommand }) => directCommand)) return false;
    throw failure('ASSISTANT_DIRECT_UNCONFIRMED', '入口操作尚未确认完成，请稍后重试');
  }
  if (!JSON.parse(proposal.content).completeAfterTools) return false;

  const unseen = calls.filter(({ presentationMessageId }) => !presentationMessageId);
  const answer = proposal._directCompletion || summariesOf(unseen);
  if (answer) workspace.show(task, 'assistant', answer);
  task.status = 'completed';
  return true;
}

/**
 * True when the proposal ends the run; otherwise the model has been told what is missing.
 * @param {Workspace} workspace
 * @param {Task} task
 * @param {Proposal} proposal
 */
export function concludeWithoutCalls(workspace, task, proposal) {
  const receipts = receiptsOfTurn(task);
  const readErrors = receipts.some(
    ({ name, status }) => WORD_ERROR_READERS.has(name) && status === 'completed',
  );
  if (proposal.done && !task.requiresAction && isWordErrorTurn(task) && !readErrors) {
    throw failure('WORD_ERROR_HISTORY_UNAVAILABLE', '没有读取到错词记录，请重试');
  }
  task.messages.push({ role: 'assistant', content: JSON.stringify(proposal) });

  let { message, done } = proposal;
  if (PROGRESS_ONLY.test(message)) {
    const hasPresented = receipts.some(({ presentationMessageId }) => presentationMessageId);
    if (!hasPresented || task.requiresAction) return askForAnswer(task);
    [message, done] = ['', true];
  }

  const evidence = evidenceOf(task);
  const isProven = evidence.length > 0 && isValidClaim(task, proposal.completionEvidence, evidence);
  if (done && (task.verificationPending || (task.requiresAction && !isProven)))
    return askForEvidence(task, evidence);

  const wrote = receipts.some(
    (call) => wasTried(call) && !call.readOnly && !PREPARATION_TOOLS.has(call.name),
  );
  const contentReply = Boolean(workspace.options.directReplies) && done && !task.requiresAction && !wrote;
  const answer = contentReply || !message ? message : cleanedAnswer(message, done ? evidence : []);
  if (answer) workspace.show(task, 'assistant', answer, contentReply ? { contentReply } : {});
  Object.assign(task, done ? { status: 'completed' } : { status: 'waiting', question: answer });
  return true;
}

/**
 * @param {string} message
 * @param {Receipt[]} evidence speaks instead of a message that held nothing but identifiers
 */
function cleanedAnswer(message, evidence) {
  const answer = replyText(message) || summariesOf(evidence);
  if (!answer) throw failure('ASSISTANT_ANSWER_MISSING', '没有收到具体答复，请重试');
  return answer;
}

/** @param {Receipt[]} receipts */
function summariesOf(receipts) {
  const summaries = receipts.map(({ result }) => replyText(result?.summary || result?.message));
  return unique(summaries.filter(Boolean)).join('\n');
}

/** @param {Task} task */
function evidenceOf(task) {
  return allReceipts(task)
    .filter(({ userTurn, reusedInUserTurn }) => [userTurn, reusedInUserTurn].includes(task.userTurn))
    .filter(({ status, result }) => status === 'completed' && isAuthoritative(result));
}

/**
 * @param {Task} task
 * @param {unknown} claim
 * @param {Receipt[]} evidence
 */
function isValidClaim(task, claim, evidence) {
  if (claim == null) return true;
  /** @param {{ operationId?: string, callId?: string } | null} item */
  const namesEvidence = (item) =>
    evidence.some(
      (receipt) =>
        receipt.operationId === item?.operationId ||
        receipt.modelId === item?.callId ||
        receipt === task.receipts.get(item?.callId ?? ''),
    );
  return Array.isArray(claim) && claim.every(namesEvidence);
}

/** @param {Task} task */
function askForAnswer(task) {
  const wasAsked = task.messages.some(({ _tool, content }) => {
    const { name, result } = _tool ? JSON.parse(content).toolResult : { name: '', result: null };
    return name === 'answer_check' && result.userTurn === task.userTurn;
  });
  if (wasAsked) throw failure('ASSISTANT_ANSWER_MISSING', 'AI 尚未提供实际答复，请重试当前问题');
  const check = { userTurn: task.userTurn, code: 'VISIBLE_ANSWER_REQUIRED', message: ANSWER_NOTE };
  addToolResult(task, { name: 'answer_check' }, check);
  return false;
}

/**
 * @param {Task} task
 * @param {Receipt[]} evidence
 */
function askForEvidence(task, evidence) {
  if (task.completionRechecks >= MOST_COMPLETION_RECHECKS) {
    throw failure('ASSISTANT_UNVERIFIED_COMPLETION', '操作尚未核验完成，可继续检查执行结果');
  }
  task.completionRechecks += 1;
  const verifiedReceipts = evidence.map(({ id, operationId, name, result }) => ({
    callId: id,
    operationId,
    tool: name,
    objectId: result?.wordbookId ?? result?.articleId ?? result?.id ?? null,
  }));
  const check = { ok: false, code: 'COMPLETION_EVIDENCE_REQUIRED', message: EVIDENCE_NOTE, verifiedReceipts };
  addToolResult(task, { name: 'completion_check' }, check);
  return false;
}
