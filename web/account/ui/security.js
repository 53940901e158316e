import { fieldValue } from '../../lib/dom.js';
import { errorMessage } from '../../lib/errors.js';
import { html } from '../../lib/html.js';
import { actionRow, button, checkbox, listGroup, listRow, notice } from '../../ui/index.js';
import { passwordField } from '../fields.js';

/**
 * @typedef {object} SecurityOptions
 * @property {import('./dialog.js').Dialogs} dialogs
 * @property {import('../../backend/client/index.js').Cloud} cloud
 * @property {(message: string) => void} notify
 * @property {(userId: string) => Promise<unknown>} cleanUp removes what this device holds of the account
 */

/** @param {SecurityOptions} options */
export function showSecurity(options) {
  const row = listRow({
    icon: 'trash',
    tone: 'danger',
    title: '注销账号',
    clickable: true,
    attrs: { 'data-account-action': 'delete' },
  });
  options.dialogs.open({
    kind: 'security',
    title: '账号与安全',
    body: listGroup({}, row),
    onAction: () => showDeletion(options),
  });
}

/** @param {SecurityOptions} options */
function showDeletion({ dialogs, cloud, notify, cleanUp }) {
  const { userId } = cloud.sessionIdentity();
  const dialog = dialogs.open({
    kind: 'delete',
    title: '注销账号',
    body: deletionForm(),
    onSubmit: (form) =>
      form.confirmed.checked && dialog.run(() => deleteAccount(fieldValue(form, 'password'))),
  });

  /** @param {string} password */
  async function deleteAccount(password) {
    const answer = await cloud.deleteMyAccount({ password });
    if (!dialog.isCurrent()) return;
    if (answer?.deleted !== true) throw new Error('注销结果未确认，请重试');
    dialogs.close(true);
    try {
      await cleanUp(userId);
      notify('账号已注销');
    } catch (error) {
      notify(`账号已注销，本机资料清理未完成：${errorMessage(error, '请退出并重启应用')}`);
    }
  }
}

function deletionForm() {
  return html`<form class="stack">
    ${notice('注销后将删除账号、学习记录、收藏、笔记、私人资料及师生关系，无法恢复。', { tone: 'danger' })}
    ${passwordField('当前密码', 'current-password')}
    ${checkbox({ label: '我确认注销账号并删除关联资料', name: 'confirmed', required: true })}
    ${actionRow(button('注销账号', { variant: 'destructive', type: 'submit' }))}
  </form>`;
}
