// A student's own task page.
import { assignmentTerms, wordbookAssignmentState } from '../../lib/assignments.js';
import { officialBookDisplayName } from '../../lib/book-names.js';
import { html } from '../../lib/html.js';
import { effectiveTaskStatus, taskPeriod, taskStatusLabel, taskTerms } from '../../lib/learning-tasks.js';
import { userWordbookRevision, userWordbookRevisionId, userWordbookTitle } from '../../lib/user-wordbooks.js';
import { badge, button, card, emptyState, listGroup, listRow, page, section } from '../../ui/index.js';

/** @import { Row } from '../../backend/client/index.js' */
/** @import { Content } from '../../lib/html.js' */
/** @import { Book } from '../../study/library/books.js' */
/** @typedef {UserWordbook & { assignment: Row }} AssignedBook */
/** @typedef {{ kind: 'student', id: string, tasks: Row[], wordbooks: AssignedBook[], papers: Row[], books: Book[] }} StudentView */

const HISTORY_SHOWN = 10;

/**
 * @param {StudentView} view
 * @param {{ day: string, slots: PeopleSlots }} context
 */
export function studentMarkup(view, { day, slots }) {
  /** @param {AssignedBook} book */
  const isScheduled = (book) =>
    ['进行中', '未开始'].includes(wordbookAssignmentState(book.assignment, day).label);
  const activeTask = view.tasks.find((task) => effectiveTaskStatus(task, day) === 'active');
  /** @param {Row} task */
  const bookName = (task) =>
    officialBookDisplayName(view.books.find(({ id }) => id === task.book_id)?.name) || '学习任务';

  const current = [
    ...view.wordbooks.filter(isScheduled).map((book) => bookCard(book, day)),
    ...(activeTask ? [taskCard(activeTask, bookName(activeTask), day)] : []),
  ];
  const history = [
    ...view.wordbooks.filter((book) => !isScheduled(book)).map((book) => pastBookRow(book, day)),
    ...view.tasks
      .filter((task) => task !== activeTask)
      .map((task) =>
        listRow({
          title: bookName(task),
          subtitle: taskPeriod(task),
          trailing: badge(taskStatusLabel(task, day)),
        }),
      ),
  ].slice(0, HISTORY_SHOWN);

  return page(
    { title: '任务', actions: slots.classroom?.student() },
    current.length
      ? current
      : card({}, emptyState('当前没有教师任务，请按自己的每日目标学习。', { compact: true })),
    links(view.id),
    slots.dictation?.student(view.papers),
    section(
      { title: '历史任务' },
      listGroup({}, history.length ? history : emptyState('暂无历史任务', { compact: true })),
    ),
  );
}

/** @param {AssignedBook} book */
function opensBook(book) {
  return {
    'data-user-wordbook': book.id,
    'data-wordbook-kind': 'assigned',
    'data-revision-id': userWordbookRevisionId(book),
  };
}

/** @type {(book: AssignedBook, day: string) => Content} */
function bookCard(book, day) {
  const { label, canStudy, taskActive } = wordbookAssignmentState(book.assignment, day);
  return card({
    title: userWordbookTitle(book),
    subtitle: assignmentTerms(book.assignment, userWordbookRevision(book)),
    actions: [
      badge(label, taskActive ? 'success' : 'neutral'),
      button(canStudy ? '继续学习' : '查看词书', {
        variant: canStudy ? 'primary' : 'secondary',
        attrs: opensBook(book),
      }),
    ],
  });
}

/** @type {(task: Row, title: string, day: string) => Content} */
function taskCard(task, title, day) {
  return card(
    {
      title,
      subtitle: taskTerms(task),
      actions: [
        task.start_date > day
          ? badge(`${task.start_date} 开始`)
          : badge(taskStatusLabel(task, day), 'success'),
        button('继续完成', { variant: 'primary', action: 'continue-learning' }),
      ],
    },
    task.note && html`<p class="task-note">${task.note}</p>`,
  );
}

/** @type {(book: AssignedBook, day: string) => Content} */
function pastBookRow(book, day) {
  const { label, canStudy } = wordbookAssignmentState(book.assignment, day);
  return listRow({
    title: userWordbookTitle(book),
    subtitle: assignmentTerms(book.assignment, userWordbookRevision(book)),
    trailing: badge(label),
    ...(canStudy && { clickable: true, attrs: opensBook(book) }),
  });
}

/** @param {string} studentId */
function links(studentId) {
  const rows = [
    listRow({
      icon: 'report',
      title: '学习报告',
      action: 'open-report-center',
      attrs: { 'data-student-id': studentId },
    }),
    listRow({ icon: 'books', title: '老师布置的词书', action: 'open-assigned-wordbooks' }),
  ];
  return html`<div class="entry-tiles">${rows.map((row) => listGroup({}, row))}</div>`;
}
