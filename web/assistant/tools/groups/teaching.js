import { accountLabel, matchAccounts, visibleAccounts } from '../accounts.js';
import { readBackFailed } from '../confirmed-writes.js';
import { TEACHERS } from '../definition.js';
import {
  boolean,
  enumeration,
  id,
  invalidArguments,
  object,
  requireArguments,
  strings,
  text,
} from '../schema.js';
import { checkedDate, stableId } from '../values.js';

/** @import { Tool, ToolGroup } from '../types.js' */

/** @type {Record<string, number>} */
const LONGEST_COMMENT = { daily: 1000, weekly: 1500 };
const COACHING_READS = ['overview', 'book', 'get'];
const COACHING_RECORDS = ['paper', 'master'];

/** @type {ToolGroup} */
export const teachingTools = () => [
  {
    name: 'find_accounts',
    title: '查找账号',
    description: '按姓名、邮箱或ID查找可操作账号。布置应使用students范围；同名必须由用户选择，不猜账号。',
    inputSchema: object({ query: text(200), scope: enumeration('students', 'all') }, ['query']),
    async run({ query, scope }, call) {
      const { exact, partial } = matchAccounts(await visibleAccounts(call, scope), query);
      const found = exact.length ? exact : partial;
      const accounts = found.map((account) => ({ ...accountLabel(account), role: account.role || 'user' }));
      return { accounts, exact: exact.length === 1, ambiguous: found.length > 1 };
    },
  },
  {
    name: 'manage_teaching_relationship',
    title: '管理师生关系',
    description: '读取师生关系、邀请学生、接受/拒绝邀请或解绑学生，权限由原服务端校验。',
    inputSchema: object(
      {
        action: enumeration('list', 'invite', 'respond', 'unlink'),
        email: text(200),
        invitationId: id,
        accept: boolean,
        studentId: id,
      },
      ['action'],
    ),
    async run(args, call) {
      if (args.action === 'list') return call.cloud.getTeachingRelationships(call.options);
      const result = { ...(await RELATIONSHIP_CHANGES[args.action](args, call)), verified: true };
      await call.mutated('relationship', result);
      return result;
    },
  },
  {
    name: 'get_teacher_dashboard',
    title: '读取教学任务',
    description: '读取当前账号教师词书、真实布置、学生及默写任务。',
    roles: TEACHERS,
    run: (_, { cloud, options }) => cloud.getTeacherContentDashboard(options),
  },
  {
    name: 'word_coaching',
    title: '单词带背',
    description:
      '调用原单词带背流程读取、准备或恢复课堂；paper仅记录用户明确说已实际教过的词，master按明确指令标记。保存真实记录，不代学生作答。',
    inputSchema: object(
      {
        action: enumeration('overview', 'book', 'prepare', 'get', 'start', 'paper', 'master'),
        studentId: id,
        bookId: id,
        lessonId: id,
        wordIds: strings,
        wordId: id,
        mastered: boolean,
      },
      ['action'],
    ),
    roles: TEACHERS,
    run: wordCoaching,
  },
  {
    name: 'teacher_note',
    title: '管理教师评语',
    description: '读取或保存所选学生的原日报/周报评语。',
    inputSchema: object(
      {
        action: enumeration('read', 'save'),
        studentId: id,
        reportType: enumeration('daily', 'weekly'),
        periodStart: text(10),
        periodEnd: text(10),
        note: text(LONGEST_COMMENT.weekly),
      },
      ['action', 'studentId', 'reportType', 'periodStart', 'periodEnd'],
    ),
    roles: TEACHERS,
    run: teacherNote,
  },
];

/** @type {Record<string, NonNullable<Tool['run']>>} The server refuses what it has not done. */
const RELATIONSHIP_CHANGES = {
  async invite(args, { cloud, options }) {
    requireArguments(args, 'email');
    return { invitation: await cloud.inviteStudent(args.email, options), summary: `已邀请 ${args.email}` };
  },
  async respond(args, { cloud, options }) {
    requireArguments(args, 'invitationId', 'accept');
    const invitation = await cloud.respondToTeacherInvitation(args.invitationId, args.accept, options);
    return { invitation, summary: args.accept ? '已接受邀请' : '已拒绝邀请' };
  },
  async unlink(args, { cloud, options }) {
    requireArguments(args, 'studentId');
    await cloud.unlinkTeacherStudent(args.studentId, options);
    return { studentId: args.studentId, summary: '已解除师生关系' };
  },
};

/** @type {NonNullable<Tool['run']>} */
async function wordCoaching(args, call) {
  const { action, lessonId, ...given } = args;
  const operationId = await stableId(call.owner, call.context.operationId, args);
  const data = {
    ...given,
    id: lessonId || operationId,
    ...(COACHING_RECORDS.includes(action) && { operationId, recordsOnly: true }),
    utcOffsetMinutes: -new Date().getTimezoneOffset(),
  };
  // A prepared lesson has begun, so starting one is preparing it or taking it up again.
  const starting = lessonId ? 'get' : 'prepare';
  const answer = await call.cloud.wordCoaching(action === 'start' ? starting : action, data, call.options);
  if (COACHING_READS.includes(action)) return answer;
  const summary = COACHING_RECORDS.includes(action) ? '带背记录已保存' : '带背课堂已准备好';
  const result = { ...answer, verified: true, summary };
  await call.mutated('coaching', { ...result, studentId: args.studentId });
  return result;
}

/** @type {NonNullable<Tool['run']>} */
async function teacherNote(args, { owner, cloud, options }) {
  const { studentId, reportType, note: comment } = args;
  const [start, end] = [checkedDate(args.periodStart, '开始'), checkedDate(args.periodEnd, '截止')];
  const read = () => cloud.loadTeacherNote(studentId, reportType, start, end, options);
  if (args.action === 'read') return { note: await read() };

  if (comment === undefined) throw invalidArguments('缺少参数：note');
  if ([...comment].length > LONGEST_COMMENT[reportType]) throw invalidArguments('评语超过当前报告的字数限制');
  const period = { report_type: reportType, period_start: start, period_end: end };
  await cloud.saveTeacherNote(
    { teacher_id: owner, student_id: studentId, ...period, teacher_comment: comment },
    options,
  );
  const note = await read();
  if (note?.teacher_id !== owner || note.student_id !== studentId || note.teacher_comment !== comment) {
    throw readBackFailed('教师评语尚未回读确认');
  }
  return { saved: true, verified: true, note, summary: '教师评语已保存' };
}
