// A student's tasks as their teacher sees and sets them.
import { DEFAULT_DAILY_NEW_WORDS, MOST_DAILY_NEW_WORDS } from '../../lib/assignments.js';
import { officialBookDisplayName } from '../../lib/book-names.js';
import { addDateKey } from '../../lib/dates.js';
import { dayCounters, rowsByDate } from '../../lib/day-counters.js';
import { html } from '../../lib/html.js';
import { effectiveTaskStatus, taskPeriod, taskStatusLabel, taskTerms } from '../../lib/learning-tasks.js';
import { isAdmin } from '../../lib/roles.js';
import {
  badge,
  button,
  card,
  emptyState,
  formActions,
  input,
  progressBar,
  section,
  select,
  sheet,
  textarea,
} from '../../ui/index.js';

/** @import { LearningTask } from '../../lib/learning-tasks.js' */
/** @import { Dashboard } from './learning-data.js' */
/** @typedef {{ day: string, viewer: AppState['cloudProfile'] }} Viewing */

export const TASK_FORM_ID = 'studentTaskForm';
const TASKS_SHOWN = 6;
const DEFAULT_TASK_DAYS = 7;

/**
 * @param {Dashboard} dashboard
 * @param {Viewing} viewing
 */
export function taskMarkup(dashboard, viewing) {
  const cards = dashboard.tasks
    .slice(0, TASKS_SHOWN)
    .map((task, index) => taskCard(task, index === 0, dashboard, viewing));
  return section(
    { title: '学习任务', aside: '历史记录保留' },
    cards.length ? cards : card({}, emptyState('暂无学习任务', { compact: true })),
  );
}

/**
 * @param {LearningTask} task
 * @param {boolean} isLatest
 * @param {Dashboard} dashboard
 * @param {Viewing} viewing
 */
function taskCard(task, isLatest, dashboard, { day, viewer }) {
  const current = isLatest && effectiveTaskStatus(task, day) === 'active';
  const mayEnd = current && (isAdmin(viewer) || viewer?.id === task.teacher_id);
  const book = dashboard.books.find(({ id }) => id === task.book_id);
  return card(
    {
      title: officialBookDisplayName(book?.name) || '官方词书',
      subtitle: current ? taskTerms(task) : `每日新词 ${task.daily_new_words} · ${taskPeriod(task)}`,
      actions: [
        badge(taskStatusLabel(task, day), current ? 'success' : 'neutral'),
        mayEnd && button('结束任务', { size: 'small', attrs: { 'data-end-task': task.id } }),
      ],
    },
    task.note && html`<p class="task-note">${task.note}</p>`,
    current && todayMarkup(todayProgress(task, dashboard, day)),
  );
}

/**
 * @param {LearningTask} task
 * @param {Pick<Dashboard, 'daily' | 'dueCount'>} dashboard
 * @param {string} day
 */
function todayProgress(task, { daily, dueCount }, day) {
  const { newLearned, reviewActions: reviewed } = dayCounters(rowsByDate(daily).get(day));
  const [target, reviewTarget] = [Number(task.daily_new_words), reviewed + dueCount];
  const done = Math.min(newLearned, target) + reviewed;
  const percent = Math.min(100, Math.round((100 * done) / Math.max(1, target + reviewTarget)));
  return { newLearned, target, reviewed, reviewTarget, percent };
}

/** @param {ReturnType<typeof todayProgress>} progress */
function todayMarkup({ newLearned, target, reviewed, reviewTarget, percent }) {
  return html`<div class="stack tight">
    <div class="spread">
      <strong>今日完成 ${percent}%</strong>
      <span class="muted small">新词 ${newLearned}/${target} · 复习 ${reviewed}/${reviewTarget}</span>
    </div>
    ${progressBar(percent, { label: '今日完成' })}
  </div>`;
}

/**
 * @param {Dashboard} dashboard
 * @param {string} today
 */
export function taskFormSheet({ profile, books, book, settings }, today) {
  const choices = books.map(({ id, name, unique_count: count }) => ({
    value: id,
    label: `${officialBookDisplayName(name)} · ${count}词`,
  }));
  /** @type {(label: string, name: string, value: string) => import('../../lib/html.js').Content} */
  const date = (label, name, value) =>
    input({ label, name, value, type: 'date', required: true, attrs: { min: today } });
  const daily = input({
    label: '每日新词',
    name: 'dailyNewWords',
    type: 'number',
    value: settings?.daily_new_words || DEFAULT_DAILY_NEW_WORDS,
    required: true,
    attrs: { min: 1, max: MOST_DAILY_NEW_WORDS },
  });
  return sheet(
    { title: '布置学习任务', subtitle: profile.display_name, actions: formActions(TASK_FORM_ID, '创建任务') },
    html`<form id="${TASK_FORM_ID}" class="stack" data-student-id="${profile.id}">
      ${select({ label: '官方词书', name: 'bookId', value: book?.id, items: choices })}
      <div class="columns">
        ${daily}${input({ label: '复习方式', value: '按系统到期复习', disabled: true })}
        ${date('开始日期', 'startDate', today)}${date('截止日期', 'dueDate', addDateKey(today, DEFAULT_TASK_DAYS))}
      </div>
      ${textarea({ label: '备注', name: 'note', rows: 3, placeholder: '可选：给学生的学习提醒', attrs: { maxlength: 500 } })}
    </form>`,
  );
}
