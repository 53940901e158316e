import { html } from '../lib/html.js';
import { nicknameOf, normalizedProfileRole, roleLabels } from '../lib/roles.js';
import { ANONYMOUS_NAME } from '../ui/avatar.js';
import {
  actionRow,
  avatarMarkup,
  button,
  card,
  listGroup,
  listRow,
  notice,
  page,
  sheet,
} from '../ui/index.js';
import { emailField, nicknameField, passwordField } from './fields.js';

/** @import { Profile } from '../backend/client/index.js' */

/** @param {Profile} profile */
export function profilePage(profile) {
  const pending = profile.pending_email && `待验证 ${profile.pending_email}`;
  return page(
    { title: '账户资料', width: 'narrow' },
    listGroup(
      {},
      listRow({
        leading: avatarMarkup(profile, 'profile-avatar'),
        title: '更换头像',
        subtitle: '原图最大 15MB，自动压缩',
        action: 'choose-avatar',
        attrs: { 'aria-label': '上传头像' },
      }),
      listRow({
        icon: 'user',
        title: '昵称',
        value: nicknameOf(profile) || ANONYMOUS_NAME,
        action: 'edit-display-name',
      }),
      listRow({ icon: 'mail', title: '邮箱', subtitle: pending, value: profile.email, action: 'edit-email' }),
      listRow({ icon: 'account', title: '身份', value: roleLabels[normalizedProfileRole(profile)] }),
    ),
    html`<input id="avatarInput" type="file" accept="image/jpeg,image/png,image/webp" hidden />`,
    card(
      { title: '修改密码' },
      html`<form id="passwordForm" class="account-inline-form">
        ${passwordField('新密码', 'new-password')}${submitButton('保存新密码')}
      </form>`,
    ),
    actionRow(button('退出登录', { variant: 'danger', icon: 'logout', action: 'logout' })),
  );
}

/** @param {Profile} profile */
export function displayNameSheet(profile) {
  return sheet(
    { title: '修改昵称', size: 'small' },
    html`<form id="displayNameForm" class="stack">
      ${nicknameField(nicknameOf(profile))}${actionRow(submitButton('保存昵称'))}
    </form>`,
  );
}

/** @param {Profile} profile */
export function emailSheet({ email, pending_email: pending }) {
  const waiting = `已向 ${pending} 发送验证邮件。验证完成前，当前邮箱仍然有效。`;
  return sheet(
    { title: '修改邮箱', subtitle: `当前邮箱 ${email}`, size: 'small' },
    pending && notice(waiting, { tone: 'warning', title: '等待验证' }),
    html`<form id="emailChangeForm" class="stack">
      ${emailField('新邮箱', '我们会向新邮箱发送验证邮件；只有验证成功后才会正式更换。')}
      ${actionRow(submitButton('发送验证邮件'))}
    </form>`,
  );
}

/** @param {string} label */
function submitButton(label) {
  return button(label, { variant: 'primary', type: 'submit' });
}
