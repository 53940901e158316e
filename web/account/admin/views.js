import { html } from '../../lib/html.js';
import {
  canManageTeacherContent,
  isAdmin,
  nicknameOf,
  normalizedProfileRole,
  roleLabels,
  roleOptions,
} from '../../lib/roles.js';
import {
  actionRow,
  avatarMarkup,
  button,
  card,
  input,
  listGroup,
  listRow,
  notice,
  segmented,
  select,
  sheet,
} from '../../ui/index.js';

/** @import { Row } from '../../backend/client/index.js' */

/**
 * @param {Row} profile
 * @param {boolean} isOwn
 */
export function roleCard(profile, isOwn) {
  const attrs = { 'data-action': 'set-role', 'data-user-id': profile.id };
  const items = roleOptions.map((value) => ({ value, label: roleLabels[value], disabled: isOwn, attrs }));
  return card(
    { title: '账号角色', subtitle: isOwn ? '不能修改自己的管理员身份' : '点击角色即保存' },
    segmented({ label: '账号角色', attribute: 'data-role', items, current: normalizedProfileRole(profile) }),
  );
}

/**
 * @param {Row} student
 * @param {Row[]} profiles
 * @param {Row[]} assignments
 */
export function assignmentCard(student, profiles, assignments) {
  const teachers = profiles.filter(canManageTeacherContent).map((teacher) => ({
    value: teacher.id,
    label: `${nicknameOf(teacher)} · ${roleLabels[normalizedProfileRole(teacher)]}`,
  }));
  const value = assignments.find(({ student_id }) => student_id === student.id)?.teacher_id ?? '';
  return card(
    { title: '账号管理' },
    html`<div class="account-inline-form" data-assignment>
      ${select({ label: '负责人', value, items: [{ value: '', label: '未分配负责人' }, ...teachers] })}
      ${button('保存', { action: 'save-assignment', attrs: { 'data-user-id': student.id } })}
    </div>`,
  );
}

/** @param {Row} profile */
export function relayCard(profile) {
  if (isAdmin(profile)) return null;
  const allowed = profile.custom_ai_enabled === true;
  const attrs = { 'data-user-id': profile.id, 'data-allowed': String(!allowed) };
  return card({
    title: '自定义 AI 接口',
    subtitle: allowed ? '此账号可以配置自己的 AI 接口' : '此账号只能使用后台配置的 AI',
    actions: button(allowed ? '撤销权限' : '开通权限', { action: 'set-local-ai-access', attrs }),
  });
}

/** @param {string} targetId */
export function deletionEntry(targetId) {
  const attrs = { 'data-user-id': targetId };
  return listGroup(
    {},
    listRow({ icon: 'trash', tone: 'danger', title: '永久注销账号', action: 'admin-delete-account', attrs }),
  );
}

/** @param {string[]} targetIds */
export function pendingDeletions(targetIds) {
  const rows = targetIds.map((id) => {
    const attrs = { 'data-user-id': id };
    const resume = button('继续清理', {
      variant: 'danger',
      size: 'small',
      action: 'admin-resume-account-deletion',
      attrs,
    });
    return listRow({ icon: 'warning', tone: 'warning', title: html`<code>${id}</code>`, trailing: resume });
  });
  return card(
    { title: '未完成的账号注销', subtitle: '已完成的删除无法回滚，请继续清理。', flush: true },
    rows,
  );
}

/**
 * @param {Row} target
 * @param {boolean} resuming
 */
export function deletionSheet(target, resuming) {
  const identity = listRow({
    leading: avatarMarkup(target),
    title: [nicknameOf(target), target.email].filter(Boolean).join(' · ') || '资料已删除的账号',
    subtitle: target.id,
  });
  const again = target.email ? '再次输入目标邮箱' : '再次输入目标账号 ID';
  const attrs = { autocomplete: 'off' };
  return sheet(
    { title: resuming ? '继续注销清理' : '永久注销账号' },
    listGroup({}, identity),
    notice('将永久删除该账号及其学习记录、收藏、笔记、私人资料和师生关系，无法恢复。', { tone: 'danger' }),
    resuming && notice('注销清理尚未完成，已完成的删除无法回滚。', { tone: 'warning' }),
    html`<form id="adminAccountDeleteForm" class="stack" novalidate>
      ${input({ label: again, name: 'confirmation', required: true, attrs })}
      ${input({ label: '当前管理员登录密码', name: 'password', type: 'password', required: true, attrs })}
      <p class="account-message" role="status"></p>
      ${actionRow(
        button('取消', { action: 'modal-close' }),
        button(deletionLabel(resuming), { variant: 'destructive', type: 'submit' }),
      )}
    </form>`,
  );
}

/** @param {boolean} resuming */
export function deletionLabel(resuming) {
  return resuming ? '继续清理' : '永久注销账号';
}
