import { delegate } from '../lib/delegate.js';
import { fieldValue, find } from '../lib/dom.js';
import { markupText, paint } from '../lib/html.js';
import { closeOwnedModal, isOwnedModalCurrent, modalOwnedBy, openModal } from '../lib/modal.js';
import { authErrorMessage } from './auth-errors.js';
import { displayNameSheet, emailSheet, profilePage } from './profile-view.js';
import { whileSubmitting } from './submitting.js';

/** @import { Profile } from '../backend/client/index.js' */

/**
 * The account's photo, nickname, e-mail address and password.
 * @param {App} app
 */
export function installProfile(app) {
  const { cloud } = app;
  let painted = '';

  function currentPage() {
    const profile = app.getProfile();
    return profile && profilePage(profile);
  }

  function renderAccountProfile() {
    painted = markupText(currentPage());
    paint(app.root, currentPage());
  }

  /** @param {typeof emailSheet} editor */
  function showEditor(editor) {
    const profile = app.getProfile();
    if (profile) find(openModal(editor(profile)), 'input').focus();
  }

  /**
   * @param {Partial<Profile>} changes
   * @param {string} confirmation
   */
  function store(changes, confirmation) {
    if (!app.state.cloudProfile) return;
    app.state.cloudProfile = { ...app.state.cloudProfile, ...changes };
    app.saveState();
    app.toast(confirmation);
    if (app.state.route === 'account-profile') app.render();
  }

  /**
   * @param {HTMLFormElement} form
   * @param {{ busy: string, done: string, failed: string }} texts
   * @param {() => Promise<Partial<Profile>>} request
   */
  async function saveFromSheet(form, texts, request) {
    const [modal, isSameAccount] = [modalOwnedBy(form), app.fence()];
    try {
      const changes = await whileSubmitting(form, texts.busy, request);
      if (isSameAccount() && closeOwnedModal(modal)) store(changes, texts.done);
    } catch (error) {
      if (isSameAccount() && isOwnedModalCurrent(modal))
        app.toast(`${texts.failed}：${authErrorMessage(error)}`);
    }
  }

  /** @param {HTMLFormElement} form */
  function saveDisplayName(form) {
    const texts = { busy: '保存中...', done: '昵称已更新', failed: '昵称修改失败' };
    return saveFromSheet(form, texts, () => cloud.updateDisplayName(fieldValue(form, 'displayName')));
  }

  /** @param {HTMLFormElement} form */
  function changeEmail(form) {
    const texts = { busy: '发送中...', done: '验证邮件已发送，请到新邮箱完成验证', failed: '邮箱修改失败' };
    return saveFromSheet(form, texts, async () => {
      const { email, pending_email } = await cloud.requestEmailChange(fieldValue(form, 'email'));
      return { email: email || app.getProfile()?.email, pending_email };
    });
  }

  /** @param {HTMLFormElement} form */
  async function changePassword(form) {
    const isSameAccount = app.fence();
    try {
      await whileSubmitting(form, '保存中...', () => cloud.updatePassword(fieldValue(form, 'password')));
      form.reset();
      if (isSameAccount()) app.toast('密码已更新');
    } catch (error) {
      if (isSameAccount()) app.toast(`密码修改失败：${authErrorMessage(error)}`);
    }
  }

  /** @param {HTMLInputElement} input */
  async function changeAvatar(input) {
    const file = input.files?.[0];
    if (!file) return;
    input.disabled = true;
    try {
      store({ avatar_url: await uploadAvatar(file) }, '头像已更新');
    } catch (error) {
      app.toast(`头像上传失败：${authErrorMessage(error)}`);
    } finally {
      Object.assign(input, { disabled: false, value: '' });
    }
  }

  /** @param {File} file */
  async function uploadAvatar(file) {
    const isSameAccount = app.fence();
    app.toast('正在压缩头像...');
    if (!globalThis.LumaquillAvatarImage) throw new Error('头像压缩组件未就绪');
    const { blob } = await LumaquillAvatarImage.compressAvatar(file);
    if (!isSameAccount()) throw new Error('登录状态已变更，请重新选择头像');
    app.toast(`已压缩至 ${Math.max(1, Math.ceil(blob.size / 1024))}KB，正在上传...`);
    const address = await cloud.uploadAvatar(blob);
    if (!isSameAccount()) throw new Error('登录状态已变更');
    return address;
  }

  // Repainting for nothing would empty the password field, and cut the file picker off from its input.
  const refresh = () => painted === markupText(currentPage());
  app.screens.add('account-profile', renderAccountProfile, { refresh });
  app.dispatch.click.add(
    'account',
    delegate({
      '[data-action="choose-avatar"]': () => find(app.root, '#avatarInput').click(),
      '[data-action="edit-display-name"]': () => showEditor(displayNameSheet),
      '[data-action="edit-email"]': () => showEditor(emailSheet),
    }),
  );
  app.dispatch.submit.add(
    'account-profile',
    delegate({
      '#displayNameForm': saveDisplayName,
      '#emailChangeForm': changeEmail,
      '#passwordForm': changePassword,
    }),
  );
  app.dispatch.change.add('account', delegate({ '#avatarInput': changeAvatar }));
}
