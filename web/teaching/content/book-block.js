// The teaching tools on the page of a teacher's own word book.
import { wordbookAssignmentState } from '../../lib/assignments.js';
import { button, card, disclosure, listRow, loadingState, notice } from '../../ui/index.js';

/** @import { Row } from '../../backend/client/index.js' */
/** @import { Content } from '../../lib/html.js' */
/** @import { Dashboard } from './dashboard.js' */

/**
 * @param {UserWordbook} book
 * @param {ReturnType<Dashboard['view']>} dashboard
 * @param {{ day: string, unfolded: boolean, tools: Content }} context `tools` are other areas' buttons
 */
export function teachingBlock(book, { data, error }, { day, unfolded, tools }) {
  /** @type {Row[]} */
  const assignments = data?.wordbooks.find(({ id }) => id === book.id)?.assignments ?? [];
  const standing = assignments.filter(({ status }) => status !== 'cancelled');
  const assign = button('布置给学生', { variant: 'soft', icon: 'user-plus', action: 'assign-wordbook' });
  const retry = button('重新读取', { size: 'small', action: 'retry-read' });
  return card(
    {
      title: '教学安排',
      subtitle: data && `${standing.length} 个布置`,
      actions: !book.archived_at && [tools, assign],
    },
    book.archived_at && notice('词书已归档，只保留既有布置、学习结果和取消入口。', { tone: 'neutral' }),
    error
      ? notice(error, { tone: 'danger', actions: retry })
      : !data && loadingState('正在读取布置…', { compact: true }),
    assignments.length > 0 &&
      disclosure(
        { title: '查看布置与学习进度', className: 'book-assignments', open: unfolded },
        assignments.map((assignment) => assignmentRow(assignment, day)),
      ),
  );
}

/** @type {(assignment: Row, day: string) => Content} */
function assignmentRow(assignment, day) {
  const { label, dailyNewWords } = wordbookAssignmentState(assignment, day);
  const { learned_count: learned, total_count: total, mastered_count: mastered } = assignment;
  return listRow({
    title: assignment.student_name || '学生',
    subtitle: `v${assignment.version_no} · ${label} · 每日 ${dailyNewWords} 词`,
    value: learned == null ? '已解除师生关系' : `已学 ${learned} / ${total} · 掌握 ${mastered}`,
    trailing:
      assignment.status !== 'cancelled' &&
      button('取消布置', { size: 'small', attrs: { 'data-cancel-wordbook-assignment': assignment.id } }),
  });
}
