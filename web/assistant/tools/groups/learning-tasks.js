import { query } from '../../../backend/client/query.js';
import { failure } from '../../failure.js';
import { needsInput } from '../../results.js';
import { resolveStudents } from '../accounts.js';
import { readBackFailed } from '../confirmed-writes.js';
import { TEACHERS, requireRole } from '../definition.js';
import { enumeration, id, integer, invalidArguments, object, text } from '../schema.js';
import { calendarDay, checkedDate } from '../values.js';

/** @import { Row, Tool, ToolGroup } from '../types.js' */

const DEFAULT_DAILY_WORDS = 30;
/** @type {Record<string, { status: string, summary: string }>} */
const CLOSINGS = {
  cancel: { status: 'cancelled', summary: '学习任务已取消' },
  complete: { status: 'completed', summary: '学习任务已完成' },
};

/** @type {ToolGroup} */
export const learningTaskTools = () => [
  {
    name: 'manage_learning_task',
    title: '管理学习任务',
    description: '查询或管理现有官方词书学习任务。创建沿用原界面所需截止日期；每日量未说明默认30。',
    inputSchema: object(
      {
        action: enumeration('list', 'create', 'cancel', 'complete'),
        studentId: id,
        taskId: id,
        bookId: id,
        startDate: text(10),
        dueDate: text(10),
        dailyNewWords: integer(),
        note: text(500),
      },
      ['action'],
    ),
    async run(args, call) {
      if (args.action === 'list') {
        return {
          tasks: await call.cloud.getLearningTasksForStudent(args.studentId || call.owner, call.options),
        };
      }
      requireRole(call, TEACHERS);
      const outcome = await (args.action === 'create' ? createTask : closeTask)(args, call);
      if (!outcome.task) return outcome;
      const result = { ...outcome, saved: true, verified: true, goalCompleted: true, action: args.action };
      await call.mutated('learning-task', { ...result, studentId: outcome.task.student_id });
      return result;
    },
  },
];

/** @type {NonNullable<Tool['run']>} */
async function createTask(args, call) {
  const { owner, cloud, options } = call;
  const [student] = await resolveStudents(call, { studentIds: args.studentId ? [args.studentId] : [] });
  if (!args.bookId || !args.dueDate) return needsInput('请指定官方词书和这项学习任务的截止日期');
  const wanted = {
    student_id: student.id,
    book_id: args.bookId,
    daily_new_words: args.dailyNewWords ?? DEFAULT_DAILY_WORDS,
    start_date: checkedDate(args.startDate || calendarDay(), '开始'),
    due_date: checkedDate(args.dueDate, '截止'),
  };
  if (wanted.due_date < wanted.start_date) throw invalidArguments('截止日期不能早于开始日期');

  /** @param {Row} task */
  const isSame = (task) =>
    Object.entries({ ...wanted, teacher_id: owner, status: 'active' }).every(
      ([key, value]) => task[key] === value,
    );
  const existing = (await cloud.getLearningTasksForStudent(student.id, options)).find(isSame);
  const task = existing ?? (await cloud.createLearningTask({ ...wanted, note: args.note ?? '' }, options));
  if (!task) throw readBackFailed('学习任务状态尚未回读确认，请重试核对');
  return { task, reused: Boolean(existing), summary: '学习任务已布置' };
}

/** @type {NonNullable<Tool['run']>} */
async function closeTask({ action, taskId }, { cloud, options }) {
  if (!taskId) throw failure('CONTENT_NOT_FOUND', '请选择实际学习任务');
  const { status, summary } = CLOSINGS[action];
  const found = await cloud.firstRow(
    query`learning_tasks?select=id,student_id,teacher_id,status&id=eq.${taskId}`,
    options,
  );
  if (!found) throw failure('CONTENT_NOT_FOUND', '未找到有权管理的学习任务');

  const reused = found.status === status;
  if (!reused) await cloud.updateLearningTaskStatus(taskId, status, options);
  const task = (await cloud.getLearningTasksForStudent(found.student_id, options)).find(
    (row) => row.id === taskId,
  );
  if (task?.status !== status) throw readBackFailed('学习任务状态尚未回读确认，请重试核对');
  return { task, reused, summary };
}
