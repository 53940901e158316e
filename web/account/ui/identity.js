import { formatTime } from '../../lib/dates.js';
import { fieldValue } from '../../lib/dom.js';
import { html } from '../../lib/html.js';
import { canManageTeacherContent, normalizedProfileRole, roleLabels } from '../../lib/roles.js';
import {
  avatarMarkup,
  button,
  emptyState,
  errorState,
  input,
  listGroup,
  listRow,
  loadingState,
} from '../../ui/index.js';
import { authErrorMessage } from '../auth-errors.js';

/** @import { Cloud, Profile, Row } from '../../backend/client/index.js' */
/** @import { Content } from '../../lib/html.js' */

const UNLINK_QUESTION = '解除师生关系？解除后教师无法继续查看你的学习记录或布置任务。';

/**
 * The account's role, and its teachers or students.
 * @param {{ dialogs: import('./dialog.js').Dialogs, cloud: Cloud, profile: Profile, onChanged?: () => void }} options
 */
export function showIdentity({ dialogs, cloud, profile, onChanged }) {
  const role = normalizedProfileRole(profile);
  const heading = listRow({ icon: 'account', title: html`<strong>${roleLabels[role]}</strong>` });
  const roleCard = listGroup({}, heading);
  const dialog = dialogs.open({
    kind: 'identity',
    title: '身份',
    body: roleCard,
    onAction,
    onSubmit: invite,
  });

  async function load() {
    dialog.show([roleCard, loadingState('正在读取…', { compact: true })]);
    try {
      const relationships = await cloud.getTeachingRelationships();
      if (!dialog.isCurrent()) return;
      const view = canManageTeacherContent(profile)
        ? teacherView(relationships)
        : learnerView(relationships, role === 'student', profile.id);
      dialog.show([roleCard, view]);
    } catch (error) {
      if (!dialog.isCurrent()) return;
      const actions = actionButton('重试', 'retry');
      dialog.show([roleCard, errorState(authErrorMessage(error, '读取失败'), { compact: true, actions })]);
    }
  }

  /**
   * @param {() => Promise<unknown>} request
   * @param {string} confirmation
   */
  function change(request, confirmation) {
    return dialog.run(async () => {
      await request();
      onChanged?.();
      if (dialog.isCurrent()) await load();
      if (dialog.isCurrent()) dialog.say(confirmation);
    });
  }

  /** @param {HTMLElement} control */
  function onAction({ dataset: { accountAction, id = '' } }) {
    switch (accountAction) {
      case 'accept':
        return change(() => cloud.respondToTeacherInvitation(id, true), '已建立师生关系');
      case 'decline':
        return change(() => cloud.respondToTeacherInvitation(id, false), '已拒绝邀请');
      case 'unlink':
        return confirm(UNLINK_QUESTION) && change(() => cloud.unlinkTeacherStudent(id), '师生关系已解除');
      default:
        return load();
    }
  }

  /** @param {HTMLFormElement} form */
  function invite(form) {
    return dialog.run(async () => {
      await cloud.inviteStudent(fieldValue(form, 'email'));
      onChanged?.();
      if (dialog.isCurrent()) await load();
      if (dialog.isCurrent()) dialog.say('如该邮箱可接收邀请，学生确认后将建立关系。');
    });
  }

  load();
}

/** @param {{ students: Row[], sentInvitations: Row[] }} relationships */
function teacherView({ students, sentInvitations }) {
  const rows = students.map((student) =>
    listRow({
      leading: avatarMarkup(student),
      title: student.display_name || student.email,
      subtitle: student.display_name && student.email,
      trailing: actionButton('解除关系', 'unlink', student.id, 'danger'),
    }),
  );
  return html`<form class="account-inline-form">
      ${input({ label: '邀请学生', name: 'email', type: 'email', placeholder: '学生的邮箱', required: true })}
      ${button('邀请', { variant: 'primary', type: 'submit' })}
    </form>
    ${group('我的学生', rows, '暂无学生')}
    ${sentInvitations.length > 0 && group('已发送的邀请', sentInvitations.map(sentRow), '')}`;
}

/** @param {Row} invitation */
function sentRow({ email, created_at: sentAt }) {
  return listRow({
    icon: 'mail',
    title: email,
    subtitle: `${formatTime(sentAt)} 发送 · 等待对方同意`,
  });
}

/**
 * A learner who is not a student sees only the invitations that could make them one.
 * @param {{ teacher: Row | null, invitations: Row[] }} relationships
 * @param {boolean} isStudent
 * @param {string} studentId
 */
function learnerView({ teacher: own, invitations }, isStudent, studentId) {
  const teacherRows = (own ? [own] : []).map((teacher) =>
    listRow({
      icon: 'graduate',
      title: teacher.display_name || teacher.teacher_name || roleLabels.teacher,
      subtitle: teacher.suspended && '当前身份下暂停教学访问',
      trailing: actionButton('解除关系', 'unlink', studentId, 'danger'),
    }),
  );
  const invitationRows = invitations.map(({ id, teacher_name }) =>
    listRow({
      icon: 'mail',
      title: teacher_name || roleLabels.teacher,
      subtitle: '同意后，教师可查看学习记录并布置任务。',
      trailing: [actionButton('拒绝', 'decline', id), actionButton('同意', 'accept', id, 'primary')],
    }),
  );
  const invited = group('教师邀请', invitationRows, '暂无邀请');
  // A former student keeps a link that is suspended, and must be able to leave it before taking another.
  if (!isStudent && !own) return invitationRows.length > 0 && invited;
  return [group('我的教师', teacherRows, '暂无教师'), invited];
}

/**
 * @param {string} title
 * @param {Content[]} rows
 * @param {string} whenEmpty
 */
function group(title, rows, whenEmpty) {
  return listGroup({ title }, rows.length > 0 ? rows : emptyState(whenEmpty, { compact: true }));
}

/**
 * @param {string} label
 * @param {string} action
 * @param {string} [id]
 * @param {'primary' | 'danger'} [variant]
 */
function actionButton(label, action, id, variant) {
  return button(label, { size: 'small', variant, attrs: { 'data-account-action': action, 'data-id': id } });
}
