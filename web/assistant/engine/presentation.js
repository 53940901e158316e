// What the learner sees of a tool's result: its text, its links and its choices.

import { isUuid } from '../../lib/ids.js';
import { isRecord } from '../../lib/values.js';
import { receiptsOfTurn } from './task.js';
import { replyText } from './text.js';

/** @import { Receipt, Task } from './types.js' */

/** @type {Record<string, string>} */
const ROUTE_LABELS = { 'article-detail': '查看文章', 'favorite-wordbook': '查看收藏词本' };

/**
 * Moves a result's presentation into the chat. The planner learns only that it was shown.
 * @param {import('./workspace.js').Workspace} workspace
 * @param {Task} task
 * @param {Receipt} receipt
 * @param {ToolResult} result
 */
export function present(workspace, task, receipt, result) {
  const text = replyText(result.presentation?.text);
  delete result.presentation;
  if (!text) return;

  const shownIds = receiptsOfTurn(task)
    .filter(({ name }) => name === receipt.name)
    .map(({ presentationMessageId }) => presentationMessageId);
  const shown = task.chat.find(({ id, content }) => shownIds.includes(id) && content === text);
  const { id } = shown ?? workspace.show(task, 'assistant', text);
  receipt.presentationMessageId = id;
  Object.assign(result.modelResult ?? result, { presentationDelivered: true, visibleMessageId: id });
}

/**
 * @param {Task} task
 * @param {ToolResult} result
 */
export function addOutputs(task, result) {
  for (const link of Array.isArray(result.links) ? result.links : []) {
    if (typeof link?.label !== 'string' || typeof link.route !== 'string') continue;
    const label = isUuid(link.label) ? readableLabel(result, link.route) : link.label;
    const output = { label, route: link.route, params: link.params ?? {} };
    if (!task.outputs.some((kept) => JSON.stringify(kept) === JSON.stringify(output)))
      task.outputs.push(output);
  }
}

/**
 * @param {ToolResult} result
 * @param {string} route
 */
function readableLabel({ title, book, wordbook }, route) {
  const titles = [title, book?.title, book?.name, wordbook?.title, wordbook?.revision?.title_snapshot];
  return (
    titles.find((text) => text && typeof text === 'string' && !isUuid(text)) ??
    ROUTE_LABELS[route] ??
    '查看词书'
  );
}

/**
 * @param {ToolResult} result
 * @returns {AssistantChoice[]}
 */
export function choicesOf({ options, details, error }) {
  const items = options ?? details?.candidates ?? error?.details?.candidates;
  return (Array.isArray(items) ? items.filter(isRecord) : [])
    .map((item) => {
      const person = [item.display_name || item.name, item.email].filter(Boolean).join(' · ');
      const label = item.label || person || item.value || item.id || '';
      return { label: String(label), value: String(item.value ?? item.id ?? item.label ?? '') };
    })
    .filter(({ label, value }) => label && value);
}
