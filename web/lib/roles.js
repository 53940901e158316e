import { oneOf } from './values.js';

/** @typedef {'user' | 'student' | 'teacher' | 'admin'} Role */
/** @typedef {{ role?: string | null, custom_ai_enabled?: boolean } | null | undefined} RoleHolder */

/** @type {readonly Role[]} */
export const roleOptions = ['user', 'student', 'teacher', 'admin'];

export const roleLabels = { user: '普通用户', student: '学生', teacher: '教师', admin: '管理员' };

/** @param {RoleHolder} profile */
export function normalizedProfileRole(profile) {
  return oneOf(profile?.role, roleOptions, 'user');
}

/** @param {RoleHolder} profile */
export function isAdmin(profile) {
  return normalizedProfileRole(profile) === 'admin';
}

/** @param {RoleHolder} profile */
export function canManageTeacherContent(profile) {
  return normalizedProfileRole(profile) === 'teacher' || isAdmin(profile);
}

/** @param {RoleHolder} profile */
export function hasTeachingWorkspace(profile) {
  return normalizedProfileRole(profile) !== 'user';
}

/** @param {RoleHolder} profile */
export function canConfigureLocalAi(profile) {
  return isAdmin(profile) || profile?.custom_ai_enabled === true;
}

/** @param {RoleHolder} profile */
export function managementNavLabel(profile) {
  return { user: '管理', student: '任务', teacher: '教学', admin: '管理' }[normalizedProfileRole(profile)];
}

/**
 * The display name, else the part of the e-mail address before the at sign, else nothing.
 * @param {{ display_name?: string | null, email?: string | null } | null | undefined} profile
 */
export function nicknameOf(profile) {
  return profile?.display_name || profile?.email?.split('@')[0] || '';
}
