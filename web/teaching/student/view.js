import { assignmentTerms, wordbookAssignmentState } from '../../lib/assignments.js';
import { officialBookDisplayName } from '../../lib/book-names.js';
import { formatTime } from '../../lib/dates.js';
import { lastActiveDay } from '../../lib/day-counters.js';
import { html } from '../../lib/html.js';
import { normalizedProfileRole, roleLabels } from '../../lib/roles.js';
import {
  avatarMarkup,
  badge,
  button,
  card,
  emptyState,
  errorState,
  listGroup,
  listRow,
  loadingState,
  page,
  pageHeader,
  progressBar,
  section,
  stats,
} from '../../ui/index.js';
import { OUT_OF_SCOPE } from './learning-data.js';
import { taskMarkup } from './tasks.js';

/** @import { Row } from '../../backend/client/index.js' */
/** @import { ReadView } from '../../lib/cached-reads.js' */
/** @import { Content } from '../../lib/html.js' */
/** @import { Dashboard, WeakItem } from './learning-data.js' */
/** @import { Viewing } from './tasks.js' */

/**
 * What a page shows until its data has come.
 * @param {string} error
 * @param {{ title?: string, loading: string, failed: string }} texts
 */
export function pendingPage(error, { title, loading, failed }) {
  if (error === OUT_OF_SCOPE) {
    const back = button('返回教学管理', { variant: 'primary', route: 'people' });
    return page({ title }, errorState(error, { actions: back }));
  }
  return page(
    { title },
    error ? errorState(failed + error, { actions: retryButton() }) : loadingState(loading),
  );
}

export const retryButton = () => button('重新读取', { size: 'small', action: 'retry-read' });

/**
 * @param {Dashboard} dashboard
 * @param {Viewing & { weak: ReadView<WeakItem[]> | null, trend: Content, warning: Content, administration: Content }} parts
 *   `weak` is null for an account that is not a student's
 */
export function studentMarkup(dashboard, { weak, trend, warning, administration, ...viewing }) {
  const { profile, assignedWordbooks: assigned, tasks } = dashboard;
  const learning = weak && [
    assigned.length > 0 &&
      section(
        { title: '老师布置的词书', aside: `${assigned.length} 本` },
        assigned.map((book) => assignedBookCard(book, viewing.day)),
      ),
    officialBookCard(dashboard),
    card({ title: '最近7天学习趋势' }, trend),
    entries(profile.id, weak),
    (tasks.length > 0 || !assigned.length) && taskMarkup(dashboard, viewing),
  ];
  return page({}, header(dashboard, Boolean(weak)), warning, learning, administration);
}

/** @type {(dashboard: Dashboard, isStudent: boolean) => Content} */
function header({ profile, book, assignedWordbooks, daily }, isStudent) {
  const bookName = officialBookDisplayName(book?.name) || (!assignedWordbooks.length && '尚未选择词书');
  const facts = [
    roleLabels[normalizedProfileRole(profile)],
    bookName,
    `最近学习 ${lastActiveDay(daily) || '暂无'}`,
  ];
  return html`<div class="student-header">
    ${avatarMarkup(profile)}
    ${pageHeader({
      title: profile.display_name || '用户',
      subtitle: facts.filter(Boolean).join(' · '),
      actions:
        isStudent && button('布置任务', { variant: 'primary', icon: 'plus', action: 'new-student-task' }),
    })}
  </div>`;
}

/** @type {(book: Dashboard['assignedWordbooks'][number], day: string) => Content} */
function assignedBookCard({ assignment, wordbook, metrics }, day) {
  const { label, taskActive, dailyNewWords } = wordbookAssignmentState(assignment, day);
  const { total, started, completed, due, todayStarted } = metrics;
  return card(
    {
      title: wordbook.title,
      subtitle: assignmentTerms(assignment, { item_count: total, version_no: wordbook.version_no }),
      actions: badge(label, taskActive ? 'success' : 'neutral'),
    },
    bookProgress(
      metrics,
      `已开始 ${started} · 初学完成 ${completed}/${total} · 待复习 ${due}`,
      taskActive && `今日开始 ${todayStarted}/${dailyNewWords}`,
    ),
  );
}

/** @param {Dashboard} dashboard */
function officialBookCard({ book, metrics, assignedWordbooks }) {
  return card(
    {
      title: assignedWordbooks.length ? '官方词书' : '学习状态',
      subtitle: officialBookDisplayName(book?.name),
    },
    bookProgress(metrics, `已开始 ${metrics.learned}/${metrics.total} · ${metrics.percent}%`),
  );
}

/**
 * @param {Record<MasteryStage | 'percent', number>} metrics
 * @param {string} summary
 * @param {Content} [aside]
 */
function bookProgress({ unseen, learning, consolidating, mastered, percent }, summary, aside) {
  return html`<div class="stack tight">
      <div class="spread"><span>${summary}</span><span class="muted small">${aside}</span></div>
      ${progressBar(percent, { label: '学习进度' })}
    </div>
    ${stats([
      { label: '未学习', value: unseen },
      { label: '学习中', value: learning },
      { label: '巩固中', value: consolidating },
      { label: '已掌握', value: mastered },
    ])}`;
}

/** @type {(studentId: string, weak: ReadView<WeakItem[]>) => Content} */
function entries(studentId, weak) {
  const attrs = { 'data-student-id': studentId };
  const weakCount = weak.data ? `${weak.data.length} 词` : '正在读取…';
  const rows = [
    listRow({
      icon: 'target',
      title: '重点加强',
      subtitle: weak.error ? '读取失败' : weakCount,
      route: 'weak-words',
      attrs,
    }),
    listRow({
      icon: 'history',
      title: '学习记录',
      subtitle: '最近 30 条答题记录',
      route: 'learning-records',
    }),
    listRow({
      icon: 'report',
      title: '学习报告',
      subtitle: '日报、周报与教师反馈',
      action: 'open-report-center',
      attrs,
    }),
  ];
  return html`<div class="entry-tiles">${rows.map((row) => listGroup({}, row))}</div>`;
}

/** @param {Row[]} records */
export function recordsMarkup(records) {
  const rows = records.map(({ word, created_at, first_attempt_correct: correct }) =>
    listRow({
      title: word || '未知词条',
      value: formatTime(created_at),
      trailing: correct ? badge('正确', 'success') : badge('错误', 'danger'),
    }),
  );
  return page(
    { title: '学习记录', subtitle: '最近 30 条答题记录', width: 'narrow' },
    rows.length ? listGroup({}, rows) : emptyState('暂无学习记录', { icon: 'history' }),
  );
}
