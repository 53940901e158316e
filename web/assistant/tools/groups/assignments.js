import { DAY_MS } from '../../../lib/dates.js';
import { failure } from '../../failure.js';
import { resolveStudents } from '../accounts.js';
import { readRevision } from '../authoring/books.js';
import { assignmentTerms, days } from '../authoring/schemas.js';
import { TEACHERS } from '../definition.js';
import { id, invalidArguments, object } from '../schema.js';
import { calendarDay, checkedDate, stableId } from '../values.js';

/** @import { Row, ToolCall, ToolGroup } from '../types.js' */

const USUAL_DAILY_NEW_WORDS = 30;

/** @type {ToolGroup} */
export const assignmentTools = () => [
  {
    name: 'assign_wordbook',
    title: '布置词书',
    description:
      '布置已保存的教师词书真实修订给授权学生并回读；旧版同时传wordbookId。默认每日30、不造截止日期。',
    inputSchema: object({ wordbookId: id, revisionId: id, ...assignmentTerms, durationDays: days }, [
      'revisionId',
    ]),
    roles: TEACHERS,
    run: assign,
  },
  {
    name: 'cancel_wordbook_assignment',
    title: '取消词书任务',
    description: '取消当前账号有权管理的词书布置。',
    inputSchema: object({ assignmentId: id }, ['assignmentId']),
    roles: TEACHERS,
    run: cancel,
  },
];

/**
 * The first and the last day. There is no last day unless one was named, or a number of days.
 * @param {ToolArguments} terms
 * @returns {{ startDate: string, dueDate: string | null }}
 */
export function assignmentDates({ startDate: start, dueDate: due, durationDays }) {
  const startDate = checkedDate(start || calendarDay(), '开始');
  const lastDay = durationDays ? calendarDay(Date.parse(startDate) + (durationDays - 1) * DAY_MS) : null;
  const dueDate = due ? checkedDate(due, '截止') : lastDay;
  if (dueDate && dueDate < startDate) throw invalidArguments('截止日期不能早于开始日期');
  return { startDate, dueDate };
}

/** @type {(call: ToolCall) => Promise<Row[]>} */
async function teacherBooks({ cloud, options }) {
  return (await cloud.getTeacherContentDashboard(options)).wordbooks;
}

/** @type {(call: ToolCall) => Promise<Row[]>} */
async function standingAssignments(call) {
  return (await teacherBooks(call))
    .flatMap((book) => book.assignments)
    .filter(({ status }) => status !== 'cancelled');
}

/** @type {(call: ToolCall, args: ToolArguments) => Promise<Row>} */
async function assignableRevision(call, { wordbookId, revisionId }) {
  const book = (await teacherBooks(call)).find((each) =>
    wordbookId ? each.id === wordbookId : each.current_revision_id === revisionId,
  );
  if (!book) throw failure('REVISION_NOT_FOUND', '请先保存并选择有权布置的教师词书版本');
  const { revision } = await readRevision(call, { wordbookId: book.id, revisionId }, { limit: 1 });
  if (book.archived_at || revision.status !== 'published')
    throw failure('REVISION_NOT_FOUND', '这本词书暂时无法布置');
  return revision;
}

/** @type {(args: ToolArguments, call: ToolCall) => Promise<ToolResult>} */
async function assign(args, call) {
  const receiptId = await stableId(call.owner, 'assignment', call.context.operationId, args);
  const receipt = await call.records.get('assignment', receiptId);
  if (receipt?.result) return { ...receipt.result, reused: true };

  const students = (await resolveStudents(call, args)).map((student) => ({
    id: student.id,
    display_name: student.display_name,
  }));
  const revision = await assignableRevision(call, args);
  const spread = args.durationDays && Math.ceil(revision.item_count / args.durationDays);
  // Kept, so that a retry on a later day asks for the same dates.
  const request = receipt?.request ?? {
    revisionId: revision.id,
    studentIds: students.map((student) => student.id),
    ...assignmentDates(args),
    dailyNewWords: args.dailyNewWords ?? (spread || USUAL_DAILY_NEW_WORDS),
  };
  await call.records.put('assignment', receiptId, { request });
  await call.cloud.assignTeacherWordbook(request, call.options);

  const { studentIds, ...terms } = request;
  const assignments = (await standingAssignments(call)).filter((row) => fulfils(row, request));
  if (assignments.length !== studentIds.length)
    throw failure('ASSIGNMENT_READBACK_FAILED', '布置已提交，但回读尚未确认，请重试核对');
  const title = revision.title_snapshot;
  const summary = `已将《${title}》布置给${namesOf(students)}，每天${terms.dailyNewWords}个`;
  const result = { assigned: true, ...terms, title, students, assignments, summary };
  await call.records.put('assignment', receiptId, { request, result });
  await call.mutated('assignments', result);
  return result;
}

/** @param {Row[]} students */
export const namesOf = (students) => students.map(({ display_name }) => display_name).join('、');

/** @type {(assignment: Row, request: Row) => boolean} */
function fulfils(assignment, { revisionId, studentIds, dailyNewWords, startDate, dueDate }) {
  return (
    assignment.revision_id === revisionId &&
    studentIds.includes(assignment.student_id) &&
    assignment.daily_new_words === dailyNewWords &&
    assignment.start_date === startDate &&
    assignment.due_date === dueDate
  );
}

/** @type {(args: ToolArguments, call: ToolCall) => Promise<ToolResult>} */
async function cancel({ assignmentId }, call) {
  const assignment = await call.cloud.cancelTeacherWordbookAssignment(assignmentId, call.options);
  if ((await standingAssignments(call)).some((row) => row.id === assignmentId))
    throw failure('ASSIGNMENT_READBACK_FAILED', '取消已提交，但回读尚未确认，请重试核对');
  const result = { cancelled: true, verified: true, assignmentId, assignment };
  await call.mutated('assignments', result);
  return result;
}
