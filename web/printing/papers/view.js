import { formatTime } from '../../lib/dates.js';
import { html } from '../../lib/html.js';
import {
  badge,
  button,
  card,
  cluster,
  emptyState,
  errorState,
  formActions,
  input,
  loadingState,
  page,
  select,
  sheet,
  stats,
} from '../../ui/index.js';
import { DIRECTION_LABELS, ERROR_TYPE_LABELS, POLICY_LABELS } from '../labels.js';
import { defaultOpenTime, localDateTimeValue } from '../open-time.js';

/**
 * A paper of the teacher content dashboard.
 * @typedef {object} Paper
 * @property {string} id
 * @property {string} title
 * @property {string} status
 * @property {string} direction
 * @property {number} item_count
 * @property {string} answer_policy
 * @property {string | null} scheduled_open_at
 * @property {boolean} answers_open
 * @property {number} active_token_count
 * @property {string} created_at
 * @property {PaperAssignment[]} assignments
 * @property {{ error_type: string, count: number }[]} error_distribution
 * @property {{ sort_order: number, prompt_text: string, wrong_count: number }[]} wrong_items
 */

/**
 * @typedef {object} PaperAssignment
 * @property {string} id
 * @property {string} status
 * @property {string | null} [student_name]
 * @property {'skipped' | 'submitted' | null} [assessment_status]
 * @property {number} [score_percent]
 * @property {number} [wrong_count]
 */

export const POLICY_FORM = 'dictationPolicyForm';

/**
 * @param {readonly Paper[] | undefined} papers
 * @param {{ status: string, error?: string | null }} read
 */
export function papersPage(papers, { status, error }) {
  const action = 'reload-dictation-papers';
  const header = {
    title: '默写管理',
    subtitle: papers && `${papers.length} 份试卷 · 成绩均为学生自评`,
    actions: button('刷新', { icon: 'refresh', action, disabled: status === 'loading' }),
  };
  if (status === 'error')
    return page(header, errorState('试卷读取失败', { text: error, actions: button('重试', { action }) }));
  if (!papers) return page(header, loadingState());
  if (papers.length > 0) return page(header, papers.map(paperCard));
  const actions = button('打开教师词书', { variant: 'primary', action: 'open-teacher-wordbooks' });
  return page(
    header,
    emptyState('还没有默写试卷', { icon: 'file', text: '从教师词书选择词条，生成并导出试卷。', actions }),
  );
}

/** @param {Paper} paper */
function paperCard(paper) {
  const { title, assignments, scheduled_open_at: scheduled } = paper;
  const about = [
    DIRECTION_LABELS[paper.direction],
    `${paper.item_count} 题`,
    `${formatTime(paper.created_at)} 创建`,
    !paper.answers_open && scheduled && `预计 ${formatTime(scheduled)} 开放`,
  ];
  const standing = assignments.filter(({ status }) => status !== 'cancelled');
  /** @param {string} status */
  const assessed = (status) =>
    standing.filter(({ assessment_status }) => assessment_status === status).length;
  return card(
    {
      title,
      subtitle: about.filter(Boolean).join(' · '),
      actions: statusBadge(paper),
      className: 'paper-card',
    },
    stats([
      { label: '已布置', value: standing.length },
      { label: '已提交自评', value: assessed('submitted') },
      { label: '跳过自评', value: assessed('skipped') },
    ]),
    html`<div class="${paper.wrong_items.length > 0 && 'columns'}">${completion(assignments)}${mistakes(paper)}</div>`,
    paperActions(paper),
  );
}

/** @param {Paper} paper */
function statusBadge({ status, answers_open, answer_policy }) {
  if (status !== 'active') return badge(status === 'revoked' ? '已撤销' : '已归档');
  if (answers_open) return badge('答案已开放', 'success');
  return badge(answer_policy === 'scheduled' ? '定时开放' : '等待手动开放', 'warning');
}

/** @param {Paper} paper */
function paperActions({ id, status, answers_open, active_token_count }) {
  /** @type {(label: string, action: string, variant?: 'soft' | 'danger') => import('../../lib/html.js').Markup} */
  const control = (label, action, variant) =>
    button(label, { size: 'small', variant, action, attrs: { 'data-paper-id': id } });
  const whileActive = [
    control('布置学生', 'assign-dictation-paper', 'soft'),
    !answers_open && [
      control('立即开放', 'open-dictation-answers'),
      control('开放设置', 'edit-dictation-policy'),
    ],
    active_token_count > 0
      ? control('撤销二维码', 'revoke-dictation-token')
      : html`<span class="muted small">无有效二维码</span>`,
  ];
  return html`<div class="spread">
    ${cluster(status === 'active' && whileActive)}${control('删除此试卷', 'confirm-delete-dictation-paper', 'danger')}
  </div>`;
}

/** @param {PaperAssignment[]} assignments */
function completion(assignments) {
  const rows = assignments.map((assignment) => {
    const attrs = { 'data-assignment-id': assignment.id };
    const cancel = button('取消布置', {
      variant: 'ghost',
      size: 'small',
      action: 'cancel-dictation-assignment',
      attrs,
    });
    return html`<li>
      <span class="grow">${assignment.student_name || '学生'}</span>
      <span class="muted">${progressLabel(assignment)}</span>${assignment.status !== 'cancelled' && cancel}
    </li>`;
  });
  return html`<section>
    <h3>学生完成情况</h3>
    ${rows.length > 0 ? html`<ul>${rows}</ul>` : html`<p class="muted small">尚未布置给学生</p>`}
  </section>`;
}

/** @param {PaperAssignment} assignment */
function progressLabel({ status, assessment_status, score_percent = 0, wrong_count = 0 }) {
  if (status === 'cancelled') return '已取消';
  if (assessment_status === 'skipped') return '已跳过自评';
  if (assessment_status !== 'submitted') return status === 'opened' ? '已查看答案' : '待查看';
  return `学生自评 ${LumaquillDictationAssessment.formatScore(score_percent)} 分 · 错 ${wrong_count} 题`;
}

/** @param {Paper} paper */
function mistakes({ error_distribution, wrong_items }) {
  if (wrong_items.length === 0) return null;
  const types = error_distribution.map(({ error_type, count }) =>
    badge(`${ERROR_TYPE_LABELS[error_type]} ${count}`, 'danger'),
  );
  const rows = wrong_items.map(
    ({ sort_order, prompt_text, wrong_count }) =>
      html`<li><span class="grow truncate">${sort_order}. ${prompt_text}</span><span class="muted">${wrong_count} 次</span></li>`,
  );
  return html`<section><div class="spread"><h3>错题分布</h3>${cluster(types)}</div><ul>${rows}</ul></section>`;
}

/** @param {Paper} paper */
export function policySheet({ id, title, answer_policy, scheduled_open_at }) {
  const items = ['manual', 'scheduled', 'immediate'].map((value) => ({ value, label: POLICY_LABELS[value] }));
  const openAt = scheduled_open_at ? localDateTimeValue(scheduled_open_at) : defaultOpenTime();
  return sheet(
    { title: '开放设置', subtitle: title, size: 'small', actions: formActions(POLICY_FORM, '保存') },
    html`<form id="${POLICY_FORM}" class="stack" data-paper-id="${id}" novalidate>
      ${select({ label: '答案开放', name: 'policy', value: answer_policy, items })}
      ${input({ label: '定时开放时间', name: 'openAt', type: 'datetime-local', value: openAt, hint: '仅在选择“定时开放”时生效。' })}
    </form>`,
  );
}

/** @param {Paper} paper */
export function deletionSheet({ id, title }) {
  const actions = [
    button('取消', { action: 'modal-close' }),
    button('确认删除', {
      variant: 'destructive',
      action: 'delete-dictation-paper',
      attrs: { 'data-paper-id': id },
    }),
  ];
  return sheet(
    { title: `删除“${title}”？`, size: 'small', actions },
    html`<p>删除后会同时删除这份试卷的布置记录、二维码和学生自评，且不可恢复。</p>`,
  );
}
