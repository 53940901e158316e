import { canManageTeacherContent } from '../../lib/roles.js';
import { failure } from '../failure.js';

/**
 * A student whom the signed-in teacher may teach, and the books that can be coached.
 * @param {App} app
 * @param {string} studentId
 * @param {import('../guard.js').Work} work
 */
export async function studentFor(app, studentId, work) {
  if (!canManageTeacherContent(app.getProfile()))
    throw failure('ASSISTANT_ROLE_DENIED', '当前账号不能管理学生');
  const overview = await work.settled(app.cloud.wordCoaching('overview', {}, work.options));
  const { students, books } = /** @type {CoachingOverview} */ (overview);
  const student = students.find(({ id }) => id === studentId);
  if (!student) throw failure('ASSISTANT_STUDENT_SCOPE_DENIED', '当前账号没有该学生的教学权限');
  return { student, books };
}

/**
 * Null when the request is about the signed-in learner.
 * @param {App} app
 * @param {ToolArguments} args
 * @param {import('../guard.js').Work} work
 */
export async function namedStudent(app, { studentId }, work) {
  return studentId && studentId !== work.owner ? (await studentFor(app, studentId, work)).student : null;
}
