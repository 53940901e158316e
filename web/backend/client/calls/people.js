import { roleOptions } from '../../../lib/roles.js';
import { whenNotFound } from '../failures.js';
import { MERGE, query } from '../query.js';
import { PROFILE_COLUMNS, checkedEmail } from './accounts.js';

/** @import { Role } from '../../../lib/roles.js' */
/** @import { CallOptions, Profile, Row } from '../types.js' */

const PROFILES = query`profiles?select=${PROFILE_COLUMNS}`;
const LINKS = 'teacher_student_assignments';
const RELATIONSHIPS_PER_PAGE = 100;

/**
 * Profiles, roles, and the links between teachers and students.
 * @param {import('../core.js').Core} cloud
 */
export function peopleCalls(cloud) {
  /** @param {CallOptions} call */
  async function relationshipRows(call) {
    /** @type {{ kind: string, data: Row }[]} */
    const rows = [];
    for (;;) {
      const paging = { p_offset: rows.length, p_limit: RELATIONSHIPS_PER_PAGE };
      const page = await cloud.membershipRpc('get_teaching_relationship_rows', paging, call);
      if (!Array.isArray(page)) throw new Error('师生关系加载失败');
      rows.push(...page);
      if (page.length < RELATIONSHIPS_PER_PAGE) return rows;
    }
  }

  return {
    /** @param {CallOptions} [options] */
    async getTeachingRelationships(options) {
      const call = cloud.pinned(options);
      const rows = await relationshipRows(call);
      /** @param {string} kind */
      const ofKind = (kind) => rows.filter((row) => row.kind === kind).map((row) => row.data);
      /** @param {Row} invitation */
      const isSent = (invitation) => invitation.teacher_id === call.sessionIdentity.userId;
      return {
        role: /** @type {Role} */ (ofKind('self')[0]?.role || 'user'),
        students: ofKind('student'),
        teacher: ofKind('teacher').at(0) ?? null,
        invitations: ofKind('invitation').filter((invitation) => !isSent(invitation)),
        sentInvitations: ofKind('invitation').filter(isSent),
      };
    },

    /** @type {(email: string, options?: CallOptions) => Promise<Row>} */
    async inviteStudent(email, options) {
      return cloud.membershipRpc(
        'invite_student',
        { p_email: checkedEmail(email, '请输入有效邮箱') },
        options,
      );
    },

    /** @type {(invitationId: string, accept: boolean, options?: CallOptions) => Promise<Row>} */
    async respondToTeacherInvitation(invitationId, accept, options) {
      if (typeof accept !== 'boolean') throw new Error('请选择接受或拒绝');
      const body = { p_invitation_id: invitationId, p_accept: accept };
      return cloud.membershipRpc('respond_to_teacher_invitation', body, options);
    },

    /** @type {(studentId: string, options?: CallOptions) => Promise<Row>} */
    async unlinkTeacherStudent(studentId, options) {
      if (!studentId) throw new Error('请选择学生');
      return cloud.membershipRpc('unlink_teacher_student', { p_student_id: studentId }, options);
    },

    /** @type {(teacherId: string, options?: CallOptions) => Promise<Row[]>} */
    getAssignmentsForTeacher(teacherId, options) {
      const links = query`${LINKS}?select=teacher_id,student_id,assigned_at&teacher_id=eq.${teacherId}`;
      return cloud.pagedRest(`${links}&order=assigned_at`, undefined, options);
    },

    /** @param {CallOptions} [options] */
    getAllAssignments(options) {
      const links = `${LINKS}?select=teacher_id,student_id,assigned_at,assigned_by&order=assigned_at.desc`;
      return cloud.pagedRest(links, undefined, options);
    },

    /** @type {(teacherId: string, studentId: string, options?: CallOptions) => Promise<void>} */
    async assignStudent(teacherId, studentId, options) {
      const { user, call } = await cloud.requireOwner(options);
      const body = {
        teacher_id: teacherId,
        student_id: studentId,
        assigned_by: user.id,
        assigned_at: cloud.nowIso(),
      };
      await cloud.rest(`${LINKS}?on_conflict=student_id`, { ...call, method: 'POST', body, prefer: MERGE });
    },

    /** @type {(studentId: string, options?: CallOptions) => Promise<void>} */
    async unassignStudent(studentId, options) {
      await cloud.rest(query`${LINKS}?student_id=eq.${studentId}`, { ...options, method: 'DELETE' });
    },

    /** @type {(userId: string, role: string, options?: CallOptions) => Promise<void>} */
    async setUserRole(userId, role, options) {
      if (!roleOptions.some((known) => known === role)) throw new Error('Invalid role');
      const body = { role, updated_at: cloud.nowIso() };
      await cloud.rest(query`profiles?id=eq.${userId}`, { ...options, method: 'PATCH', body });
    },

    /** @type {(options?: CallOptions) => Promise<Profile[]>} */
    async getAllProfiles(options) {
      const call = cloud.pinned(options);
      const [profiles, grants] = await Promise.all([
        cloud.pagedRest(`${PROFILES}&order=created_at.desc,id`, undefined, call),
        cloud
          .pagedRest('user_custom_ai_access?select=user_id&order=user_id', undefined, call)
          .catch(whenNotFound([])),
      ]);
      const granted = new Set(grants.map((grant) => grant.user_id));
      return /** @type {Profile[]} */ (profiles).map((profile) => ({
        ...profile,
        custom_ai_enabled: profile.role === 'admin' || granted.has(profile.id),
      }));
    },

    /** @type {(ids: string[], options?: CallOptions) => Promise<Profile[]>} */
    async getProfilesByIds(ids, options) {
      return /** @type {Profile[]} */ (
        await cloud.rowsByIds(`${PROFILES}&order=display_name`, 'id', ids, options)
      );
    },
  };
}
