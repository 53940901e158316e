import { html } from '../../lib/html.js';
import {
  actionRow,
  button,
  card,
  cluster,
  emptyState,
  iconButton,
  input,
  page,
  segmented,
  stats,
  table,
  textarea,
} from '../../ui/index.js';

/** @import { Content } from '../../lib/html.js' */
/** @import { Figure, ReportSection } from './model.js' */

export { TITLES, accuracy, dailyModel, dailyStats, duration, periodOf, weeklyModel } from './model.js';

export const NOTE_FORM_ID = 'reportNoteForm';

const TYPES = [
  { value: 'daily', label: '日报' },
  { value: 'weekly', label: '周报' },
];
const DAY_COLUMNS = ['日期', '新学', '复习', '正确率', '时长', '目标'];
const NOTES = { daily: { plan: '明日建议', longest: 1000 }, weekly: { plan: '下周建议', longest: 1500 } };

/**
 * @param {object} head
 * @param {ReportModel['reportType']} head.type
 * @param {string} head.title
 * @param {string} head.subtitle
 * @param {string} head.start the period's first day
 * @param {string} head.latest the last that can be chosen
 * @param {...Content} body
 */
export function reportPage({ type, title, subtitle, start, latest }, ...body) {
  const unit = type === 'daily' ? '天' : '周';
  const controls = html`<div class="spread report-period">
    ${segmented({ label: '报告类型', attribute: 'data-report-type', current: type, items: TYPES })}
    ${cluster(
      iconButton('chevron-left', `前一${unit}`, { attrs: { 'data-report-step': -1 } }),
      input({
        type: 'date',
        value: start,
        compact: true,
        attrs: { 'data-report-date': true, 'aria-label': '日期', max: latest },
      }),
      iconButton('chevron-right', `后一${unit}`, {
        attrs: { 'data-report-step': 1 },
        disabled: start >= latest,
      }),
    )}
  </div>`;
  const actions = button('导出 PDF', { icon: 'print', action: 'export-report' });
  return page({ title, subtitle, actions }, controls, body);
}

/**
 * The report itself, for the screen and for paper.
 * @param {ReportModel} model
 * @param {{ editable?: boolean, saving?: boolean }} [note]
 */
export function reportBody(model, { editable = false, saving = false } = {}) {
  return [
    stats(model.tiles, { tiles: true, className: `report-tiles-${model.reportType}` }),
    model.sections.map((section) => card({ title: section.title }, sectionBody(section))),
    card({ title: '教师反馈' }, editable ? noteForm(model, saving) : noteTexts(model)),
  ];
}

/** @param {ReportSection} section */
function sectionBody({ title, figures, days, mistakes = [] }) {
  if (figures) return html`<dl class="report-lines">${figures.map(line)}</dl>`;
  if (days) {
    const columns = DAY_COLUMNS.map((name, at) => ({
      title: name,
      cell: (/** @type {string[]} */ cells) => cells[at],
    }));
    return table({ label: title, columns, rows: days });
  }
  if (!mistakes.length) return emptyState('本期没有首次答错记录', { compact: true });
  const items = mistakes.map(
    ({ label, value }) => html`<li><strong>${label}</strong><span class="muted">${value}</span></li>`,
  );
  return html`<ul class="report-mistakes">${items}</ul>`;
}

/** @param {Figure} figure */
function line({ label, value }) {
  return html`<div class="report-line"><dt>${label}</dt><dd>${value}</dd></div>`;
}

/** @param {ReportModel} model */
function noteTexts({ reportType, note }) {
  return [
    ['教师评语', note.teacherComment],
    [NOTES[reportType].plan, note.nextPeriodPlan],
  ].map(
    ([label, text]) => html`<div class="field">
      <span class="field-label">${label}</span>
      <p class="written-text ${!text && 'muted'}">${text || '教师暂未填写'}</p>
    </div>`,
  );
}

/** @type {(model: ReportModel, saving: boolean) => Content} */
function noteForm({ reportType, studentId, period, note }, saving) {
  const { plan, longest } = NOTES[reportType];
  // What is typed outlives a repaint by its field's id, and must not carry over to another report or note.
  const scope = [studentId, reportType, period.start, Date.parse(note.updatedAt) || 0].join('-');
  /** @type {(name: 'teacherComment' | 'nextPeriodPlan', label: string, placeholder: string) => Content} */
  const text = (name, label, placeholder) =>
    textarea({
      id: `${name}-${scope}`,
      name,
      label,
      placeholder,
      value: note[name],
      rows: 3,
      attrs: { maxlength: longest, readonly: saving },
    });
  return html`<form id="${NOTE_FORM_ID}" class="stack">
    ${text('teacherComment', '教师评语', '由教师人工填写')}
    ${text('nextPeriodPlan', plan, '由教师人工填写，系统不会自动生成')}
    ${actionRow(button(saving ? '保存中...' : '保存教师内容', { variant: 'primary', type: 'submit', disabled: saving }))}
  </form>`;
}
