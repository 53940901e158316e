import { attributes, html } from '../../lib/html.js';
import { appIcon, badge, button, chip, emptyState, iconButton, notice, pageHeader } from '../../ui/index.js';
import { isActive } from '../engine/task.js';
import { MAX_INPUT_LENGTH, replyText } from '../engine/text.js';
import { STATUS_LABELS, control } from './parts.js';
import { replyMarkup } from './reply-markup.js';

/** @import { Step, VisibleMessage } from '../engine/types.js' */
/** @import { Row, TaskSnapshot } from './types.js' */

const RESUMABLE = ['error', 'cancelled', 'paused'];
/** @type {Record<string, string>} */
const STEP_ICONS = { completed: 'check', waiting: 'help', paused: 'pause', cancelled: 'stop' };

/** Painted once. The field stays in place while the regions around it change, so typing is never disturbed. */
export function frameMarkup() {
  const actions = [
    button('记录', { icon: 'history', attrs: control('history') }),
    button('新对话', { icon: 'plus', attrs: control('new') }),
  ];
  return html`<section class="assistant">
    <div class="assistant-chat">
      ${pageHeader({ title: 'AI 助手', actions })}
      <div class="assistant-log" role="log" aria-label="对话" tabindex="0">
        <div data-region="messages"></div>
        <div data-region="preview" aria-hidden="true"></div>
        <div data-region="outcome"></div>
      </div>
      <div class="assistant-status" data-region="status" role="status"></div>
      <form id="aiAssistantForm" class="assistant-composer">
        <div class="assistant-attachments" data-region="attachments"></div>
        <textarea rows="2" maxlength="${MAX_INPUT_LENGTH}" aria-label="指令" data-assistant-input></textarea>
        <div class="assistant-composer-actions" data-region="actions"></div>
      </form>
    </div>
    <div data-region="history"></div>
  </section>`;
}

/** @param {TaskSnapshot | null} task */
export function messagesMarkup(task) {
  if (task) return task.messages.map((message) => messageMarkup(message, task));
  const text =
    '讲解语法、批改作文，或者让我整理词书、记笔记。试试“打开我的笔记”或“最近7天错得最多的单词有哪些”。';
  return emptyState('想学点什么？', { icon: 'sparkles', text });
}

/**
 * @param {VisibleMessage} message
 * @param {TaskSnapshot} task
 */
function messageMarkup({ id, role, content, contentReply, fallbackReply }, task) {
  const isOwn = role === 'user';
  const body =
    contentReply || fallbackReply
      ? replyMarkup(content)
      : html`<div class="assistant-text">${isOwn ? content : replyText(content)}</div>`;
  const edit = { size: /** @type {const} */ ('small'), disabled: isActive(task), attrs: control('edit', id) };
  return html`<article class="assistant-message from-${role}">
    <div class="assistant-bubble">${body}</div>
    <div class="assistant-message-tools">
      ${iconButton('copy', '复制', { size: 'small', attrs: control('copy', id) })}
      ${isOwn && iconButton('edit', '编辑', edit)}
    </div>
  </article>`;
}

/** @param {TaskSnapshot | null} task */
export function previewMarkup(task) {
  if (!task?.replyPreview) return null;
  return html`<article class="assistant-message from-assistant">
    <div class="assistant-bubble">${replyMarkup(task.replyPreview)}</div>
  </article>`;
}

/** @param {TaskSnapshot | null} task */
export function outcomeMarkup(task) {
  if (!task) return null;
  const steps = task.steps.filter(({ status }) => status !== 'error');
  const results = task.outputs.map(({ label }, index) =>
    button(label || '查看结果', {
      variant: 'soft',
      size: 'small',
      icon: 'arrow-right',
      attrs: control('open', index),
    }),
  );
  const choices = (task.status === 'waiting' ? task.choices : []).map(({ label }, index) =>
    chip(replyText(label) || `选项 ${index + 1}`, { attrs: control('choose', index) }),
  );
  return [
    steps.length > 0 &&
      html`<details class="assistant-steps" ${attributes({ open: isActive(task) || task.status === 'error' })}>
        <summary>操作记录 · ${steps.length}</summary>
        <ol>${steps.map(stepMarkup)}</ol>
      </details>`,
    [results, choices].map((row) => row.length > 0 && html`<div class="cluster">${row}</div>`),
  ];
}

/** @param {Step} step */
function stepMarkup({ status, title, summary }) {
  return html`<li class="is-${status}">
    ${status === 'running' ? html`<span class="spinner"></span>` : appIcon(STEP_ICONS[status])}
    <strong>${title}</strong><span>${replyText(summary) || STATUS_LABELS[status]}</span>
  </li>`;
}

/**
 * @param {TaskSnapshot | null} task
 * @param {{ restoring: boolean, restoreError: string, quota: Row | null | undefined }} page
 */
export function statusMarkup(task, { restoring, restoreError, quota }) {
  const isBusy = restoring || isActive(task);
  const status = task && ((isActive(task) && replyText(task.liveStatus)) || STATUS_LABELS[task.status]);
  const label = restoring ? '正在恢复任务…' : status;
  const error = restoreError || task?.error;
  const unavailable =
    quota?.configured === false ? 'AI 助手待配置' : quota?.enabled === false && 'AI 助手未开启';
  /** @type {(text: string, icon: string, action: string) => import('../../lib/html.js').Markup} */
  const command = (text, icon, action) => button(text, { size: 'small', icon, attrs: control(action) });
  const line = [
    isBusy && html`<span class="spinner"></span>`,
    label && html`<span class="truncate">${label}</span>`,
    unavailable && badge(unavailable, 'warning'),
    RESUMABLE.includes(task?.status ?? '') && command('继续', 'play', 'resume'),
    isActive(task) && command('停止', 'stop', 'stop'),
    restoreError && command('重试', 'refresh', 'restore'),
  ];
  return html`${error && notice(error, { tone: 'danger' })}<div class="assistant-status-line">${line}</div>`;
}

/**
 * @param {Pick<AssistantAttachment, 'id' | 'name' | 'kind'>[]} kept those that the conversation has already
 * @param {AssistantAttachment[]} drafted
 */
export function attachmentsMarkup(kept, drafted) {
  /** @type {(attachment: (typeof kept)[number], state: string) => import('../../lib/html.js').Markup} */
  const card = ({ id, name, kind }, state) =>
    html`<span class="assistant-attachment is-${state}">
      <button type="button" title="${name}" ${attributes(control('preview', id))}>
        ${appIcon(kind === 'image' ? 'image' : 'file')}<span class="truncate">${name}</span>
      </button>
      ${iconButton('close', `删除附件 ${name}`, { size: 'small', attrs: control('detach', id) })}
    </span>`;
  return [kept.map((one) => card(one, 'kept')), drafted.map((one) => card(one, 'draft'))];
}

/** @param {{ isEditing: boolean, canSend: boolean }} composer */
export function actionsMarkup({ isEditing, canSend }) {
  return html`
    ${button('添加附件', { variant: 'ghost', size: 'small', icon: 'attach', attrs: control('attach') })}
    <span class="grow"></span>
    ${isEditing && button('取消', { variant: 'ghost', size: 'small', attrs: control('cancel-edit') })}
    ${button(isEditing ? '重新发送' : '发送', { variant: 'primary', size: 'small', icon: 'send', type: 'submit', disabled: !canSend })}
  `;
}
