import { localDateKey, twoDigits } from '../../lib/dates.js';
import { badge, button, cluster, emptyState, listGroup, listRow, section } from '../../ui/index.js';

/** @typedef {Record<string, any>} Assignment A row of `getMyDictationAssignments`. */

/**
 * The papers on a student's task page.
 * @param {readonly Assignment[]} assignments
 */
export function assignedPapers(assignments) {
  const rows = assignments.map(assignmentRow);
  return section(
    { title: '默写任务' },
    listGroup({}, rows.length > 0 ? rows : emptyState('暂无默写任务', { compact: true })),
  );
}

/** @param {Assignment} assignment */
function assignmentRow({ paper, paper_id, status, due_at }) {
  const due = due_at && dueLabel(due_at);
  const open = button('查看答案', { size: 'small', attrs: { 'data-open-dictation': paper_id } });
  return listRow({
    icon: 'checklist',
    title: paper?.title || '默写试卷',
    subtitle: [`${paper?.item_count ?? 0} 题`, due].filter(Boolean).join(' · '),
    trailing: cluster(statusBadge(status), open),
  });
}

/**
 * Dated as the tasks beside it are, with the hour that a paper has as well.
 * @param {string} dueAt
 */
function dueLabel(dueAt) {
  const date = new Date(dueAt);
  if (Number.isNaN(date.getTime())) return '';
  return `截止 ${localDateKey(date)} ${twoDigits(date.getHours())}:${twoDigits(date.getMinutes())}`;
}

/** @param {string} status */
function statusBadge(status) {
  if (status === 'completed') return badge('已提交自评', 'success');
  return status === 'opened' ? badge('已查看') : badge('待查看', 'warning');
}
