import { vocabularyDateLabel } from '../lib/dates.js';
import { html } from '../lib/html.js';
import { badge, button, card, emptyState, page, select, sheet, stats, textarea } from '../ui/index.js';
import { isHandled, statusOf, TYPE_CHOICES, typeLabel, wordOf } from './labels.js';
import { whenRead } from './report-list.js';

/** @import { ReportList } from './report-list.js' */
/** @import { Report } from './reports.js' */

export const LONGEST_DESCRIPTION = 500;

/**
 * @param {string} word
 * @param {string} bookName
 */
export function formSheet(word, bookName) {
  const actions = [
    button('取消', { action: 'modal-close' }),
    button('提交反馈', { type: 'submit', variant: 'primary', attrs: { form: 'wordFeedbackForm' } }),
  ];
  const description = textarea({
    label: '问题描述',
    name: 'description',
    placeholder: '可选；选择“其他”时必须填写',
    hint: '最多 500 字',
    attrs: { maxlength: LONGEST_DESCRIPTION },
  });
  return sheet(
    { title: '纠错反馈', actions },
    html`<form id="wordFeedbackForm" class="stack">
      <p class="feedback-subject"><strong lang="en">${word}</strong><span class="muted small">${bookName}</span></p>
      ${select({ label: '反馈类型', name: 'type', items: [{ value: '', label: '请选择' }, ...TYPE_CHOICES] })}
      ${description}
    </form>`,
  );
}

/** @param {ReportList} list */
export function myFeedbackPage(list) {
  const subtitle = list.status === 'ready' && `${list.reports.length} 条提交记录`;
  const actions = button('刷新', { icon: 'refresh', action: 'refresh-my-feedback' });
  const texts = { failure: '反馈记录读取失败', retry: 'refresh-my-feedback' };
  return page(
    { title: '我的反馈', subtitle, actions },
    whenRead(list, texts, () => reportsMarkup(list.reports)),
  );
}

/** @param {Report[]} reports */
function reportsMarkup(reports) {
  const text = '在单词学习页右上角“更多”中可以提交纠错反馈。';
  if (reports.length === 0) return emptyState('还没有反馈记录', { icon: 'feedback', text });

  const handled = reports.filter(({ status }) => isHandled(status)).length;
  const inProgress = reports.filter(({ status }) => status === 'in_progress').length;
  const counts = [
    { label: '待处理', value: reports.length - handled - inProgress },
    { label: '处理中', value: inProgress },
    { label: '已处理', value: handled },
  ];
  return [card({}, stats(counts)), reports.map(reportCard)];
}

/** @param {Report} report */
function reportCard(report) {
  const { label, tone } = statusOf(report.status);
  const [title, usualNote] = progressOf(report.status);
  const handledOn = report.handled_at && ` · 处理于 ${vocabularyDateLabel(report.handled_at)}`;
  return card(
    {
      title: wordOf(report),
      subtitle: typeLabel(report.feedback_type),
      actions: badge(label, tone),
      className: 'feedback-card',
    },
    report.description && html`<p class="feedback-text">${report.description}</p>`,
    html`<p class="feedback-note"><strong>${title}</strong><span class="feedback-text">${report.admin_note || usualNote}</span></p>`,
    html`<p class="muted small">提交于 ${vocabularyDateLabel(report.created_at)}${handledOn}</p>`,
  );
}

/** @param {string} status */
function progressOf(status) {
  if (isHandled(status)) return ['处理结果', '管理员已处理，未填写补充说明'];
  if (status === 'in_progress') return ['当前进度', '管理员正在核对这条反馈'];
  return ['提交状态', '已提交，等待管理员处理'];
}
