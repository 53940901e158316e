// The transcript as the planner gets it: what is finished is reduced to what it needs to know about it.

import { isRecord } from '../../lib/values.js';

/** @import { PlannerMessage, Row, Task } from './types.js' */

const LONGEST_WHOLE_TRANSCRIPT = 30;
const KEPT_AFTER_DIGEST = 16;
const LONGEST_OLD_RESULT = 1600;
const SUMMARY = { longestText: 320, preview: 120, longestList: 6, sample: 2, deepest: 4 };
const DIGEST_NOTE = '这些是已经执行过的操作回执。保留已有结果，按当前用户要求继续；不要重复创建已有内容。';

/** @param {Task} task */
export function plannerMessages(task) {
  const latestCalls = task.messages.map(({ _calls }) => Boolean(_calls?.length)).lastIndexOf(true);
  const compacted = task.messages.map((message, index) => {
    const isLongOldResult =
      message._tool && index < latestCalls && message.content.length > LONGEST_OLD_RESULT;
    if (isLongOldResult) return { role: message.role, content: JSON.stringify(resultSummary(message)) };
    return {
      role: message.role,
      content: message._calls ? shortenedProposal(task, message) : message.content,
    };
  });
  if (compacted.length <= LONGEST_WHOLE_TRANSCRIPT) return compacted;
  return [digestOf(task.messages.slice(0, -KEPT_AFTER_DIGEST)), ...compacted.slice(-KEPT_AFTER_DIGEST)];
}

/**
 * @param {Task} task
 * @param {PlannerMessage} message
 */
function shortenedProposal(task, { content, _calls = [] }) {
  /** @type {{ toolCalls: Row[] }} */
  const proposal = JSON.parse(content);
  const toolCalls = proposal.toolCalls.map((call, index) => {
    const receipt = task.receipts.get(_calls[index]);
    if (receipt?.status !== 'completed') return call;
    const { name, operationId } = receipt;
    return { id: call.id, name, completed: true, operationId, argumentsSummary: summary(receipt.arguments) };
  });
  return JSON.stringify({ ...proposal, toolCalls });
}

/**
 * @param {PlannerMessage[]} messages
 * @returns {Pick<PlannerMessage, 'role' | 'content'>}
 */
function digestOf(messages) {
  const instructions = messages.filter(({ role, _tool }) => role === 'user' && !_tool);
  const digest = {
    previousUserInstructions: instructions.map(({ content }) => content),
    earlierOperations: messages.filter(({ _tool }) => _tool).map(resultSummary),
    note: DIGEST_NOTE,
  };
  return { role: 'user', content: JSON.stringify(digest) };
}

/** @param {PlannerMessage} message */
function resultSummary({ content }) {
  return summary(JSON.parse(content));
}

/**
 * @param {unknown} value
 * @returns {unknown}
 */
function summary(value, depth = 0) {
  if (typeof value === 'string' && value.length > SUMMARY.longestText) {
    return { characters: value.length, preview: cut(value, SUMMARY.preview) };
  }
  /** @param {unknown} member */
  const inner = (member) => summary(member, depth + 1);
  if (Array.isArray(value)) {
    if (value.length <= SUMMARY.longestList) return value.map(inner);
    return { count: value.length, sample: value.slice(0, SUMMARY.sample).map(inner) };
  }
  if (!isRecord(value)) return value;
  if (depth > SUMMARY.deepest) return { fields: Object.keys(value) };
  return Object.fromEntries(Object.entries(value).map(([key, member]) => [key, inner(member)]));
}

/**
 * The beginning of a text. Half a character at its end would make the request invalid JSON for the gateway.
 * @param {string} text
 * @param {number} length
 */
export function cut(text, length) {
  return text.slice(0, length).replace(/[\ud800-\udbff]$/, '');
}
