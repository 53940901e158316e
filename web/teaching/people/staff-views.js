// A teacher's list of students, and an administrator's workbench.
import { formatTime } from '../../lib/dates.js';
import { html } from '../../lib/html.js';
import { canManageTeacherContent, normalizedProfileRole, roleLabels } from '../../lib/roles.js';
import {
  avatarMarkup,
  badge,
  button,
  emptyState,
  listGroup,
  listRow,
  notice,
  page,
  section,
  stats,
} from '../../ui/index.js';

/** @import { Profile, Row } from '../../backend/client/index.js' */
/** @import { Content } from '../../lib/html.js' */
/** @typedef {Profile & { lastStudyDay: string }} Person */
/** @typedef {{ kind: 'teacher', people: Person[], invitations: Row[] }} TeacherView */

/**
 * @typedef {object} AdminView
 * @property {'admin'} kind
 * @property {string} id
 * @property {Person[]} people
 * @property {number | null} pendingCorrections null when they could not be counted
 * @property {{ jobs: Row[], error: string }} deletions
 */

/** @param {TeacherView} view */
export function teacherMarkup({ people, invitations }) {
  const rows = people.map((person) => personRow(person, person.display_name || '学生', '学生'));
  const invite = button('邀请学生', { icon: 'user-plus', action: 'account-identity' });
  const nobody = emptyState('暂无已分配学生', {
    icon: 'user-plus',
    text: '点“邀请学生”，用对方的邮箱发出邀请。对方在首页同意后，会出现在这里。',
    actions: button('邀请学生', { variant: 'primary', action: 'account-identity' }),
  });
  return page(
    {
      title: '教学管理',
      subtitle: `${people.length} 名已分配学生`,
      actions: rows.length > 0 && invite,
    },
    navigation(),
    section({ title: '我的学生' }, rows.length ? listGroup({}, rows) : nobody),
    invitations.length > 0 &&
      section(
        { title: '等待同意的邀请', aside: `${invitations.length} 个` },
        listGroup({}, invitations.map(invitationRow)),
      ),
  );
}

/** @param {Row} invitation */
function invitationRow({ email, created_at: sentAt }) {
  return listRow({ icon: 'mail', title: email, subtitle: `${formatTime(sentAt)} 发送` });
}

/**
 * @param {AdminView} view
 * @param {(jobs: Row[]) => Content} pendingDeletionsMarkup
 */
export function adminMarkup({ id, people, pendingCorrections, deletions }, pendingDeletionsMarkup) {
  /** @param {string} role */
  const count = (role) => people.filter((person) => normalizedProfileRole(person) === role).length;
  const staff = people.filter(canManageTeacherContent).length;
  const rows = people.map((person) => {
    const name = html`${person.display_name || '用户'} ${person.id === id && badge('当前账号', 'brand')}`;
    return personRow(person, name, roleLabels[normalizedProfileRole(person)]);
  });
  const retry = button('重新读取', { size: 'small', action: 'reload-people' });
  return page(
    {
      title: '工作台',
      subtitle: `${count('user')} 名普通用户 · ${count('student')} 名学生 · ${staff} 名教学人员`,
    },
    stats(
      [
        { label: '全部账号', value: people.length },
        { label: '普通用户', value: count('user') },
        { label: '学生', value: count('student') },
        { label: '教师', value: count('teacher') },
      ],
      { tiles: true },
    ),
    navigation(correctionsRow(pendingCorrections)),
    deletions.error
      ? notice(`未完成注销任务读取失败：${deletions.error}`, { tone: 'danger', actions: retry })
      : pendingDeletionsMarkup(deletions.jobs),
    section({ title: '全部账号' }, listGroup({}, rows)),
  );
}

/** @param {...Content} more */
function navigation(...more) {
  const papers = listRow({
    icon: 'checklist',
    title: '默写管理',
    subtitle: '开放答案与学生自评',
    route: 'teacher-dictations',
  });
  return html`<div class="entry-tiles">${[papers, ...more].map((row) => listGroup({}, row))}</div>`;
}

/** @param {number | null} pending */
function correctionsRow(pending) {
  return listRow({
    icon: 'flag',
    title: '词库纠错',
    subtitle: '筛选、聚合并处理用户提交的词条问题',
    value: pending === null ? null : pending ? badge(`${pending} 待处理`, 'warning') : '暂无待处理',
    route: 'word-corrections',
  });
}

/** @type {(person: Person, title: Content, role: string) => Content} */
function personRow(person, title, role) {
  return listRow({
    leading: avatarMarkup(person),
    title,
    subtitle: `${role} · 最近学习 ${person.lastStudyDay || '暂无'}`,
    value: '查看详情',
    clickable: true,
    attrs: { 'data-open-student': person.id },
  });
}
