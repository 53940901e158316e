// Whom a tool may act on. The server checks again; this is so that a name is never guessed.

import { canManageTeacherContent } from '../../lib/roles.js';
import { unique } from '../../lib/values.js';
import { failure } from '../failure.js';
import { ADMINISTRATORS, requireRole } from './definition.js';
import { normalized } from './values.js';

/** @import { Row, ToolCall } from './types.js' */

/**
 * @param {ToolCall} call
 * @param {'students' | 'all'} [scope]
 * @returns {Promise<Row[]>}
 */
export async function visibleAccounts(call, scope = 'students') {
  if (scope === 'all') {
    requireRole(call, ADMINISTRATORS);
    return call.cloud.getAllProfiles(call.options);
  }
  if (!canManageTeacherContent(call.profile)) return call.profile ? [call.profile] : [];
  return (await call.cloud.getTeacherContentDashboard(call.options))?.students ?? [];
}

/**
 * @param {Row[]} accounts
 * @param {string} query
 */
export function matchAccounts(accounts, query) {
  const wanted = normalized(query);
  /** @param {Row} account */
  const namesOf = ({ display_name, email }) => [display_name, email].filter(Boolean).map(normalized);
  return {
    exact: accounts.filter((account) => [normalized(account.id), ...namesOf(account)].includes(wanted)),
    partial: accounts.filter((account) => namesOf(account).some((name) => name.includes(wanted))),
  };
}

/** @param {Row} account */
export function accountLabel({ id, display_name, email }) {
  return { id, display_name, email };
}

/**
 * The accounts of the students meant. Where that is unclear, the failure becomes a question to the learner.
 * @param {ToolCall} call
 * @param {{ studentIds?: string[], studentQuery?: string }} choice
 * @returns {Promise<Row[]>}
 */
export async function resolveStudents(call, { studentIds, studentQuery }) {
  const accounts = await visibleAccounts(call);
  if (studentIds?.length) {
    return unique(studentIds).map((studentId) => {
      const student = accounts.find(({ id }) => id === studentId);
      if (!student) throw failure('STUDENT_SCOPE_DENIED', '所选学生不在当前账号可布置范围内');
      return student;
    });
  }
  if (!normalized(studentQuery)) throw failure('STUDENT_REQUIRED', '请指定接收词书的学生');

  const { exact, partial } = matchAccounts(accounts, studentQuery ?? '');
  if (exact.length === 1) return exact;
  const details = { candidates: (exact.length ? exact : partial).map(accountLabel) };
  throw exact.length
    ? failure('AMBIGUOUS_ACCOUNT', '有同名账号，请选择具体学生', { details })
    : failure('ACCOUNT_NOT_FOUND', '未找到有权布置的学生，请提供准确姓名或账号', { details });
}
