import { fieldValue, find, findAll } from '../../lib/dom.js';
import { errorDetails, errorMessage, warn } from '../../lib/errors.js';
import { closeOwnedModal, currentModal, isOwnedModalCurrent, openModal } from '../../lib/modal.js';
import { deletionLabel, deletionSheet } from './views.js';

/** @import { Row } from '../../backend/client/index.js' */
/** @import { AdminOptions, Operations } from './index.js' */

/** @typedef {{ modal: HTMLElement, target: Row, resuming: boolean, running: boolean }} DeletionSheet */

const STILL_PENDING = '注销清理尚未完成，已完成的删除无法回滚。请重新输入管理员密码并继续清理。';

/**
 * The sheet in which an administrator deletes another account for good.
 * @param {AdminOptions} options
 * @param {Operations} operations
 */
export function createDeletion(
  { getTargetProfile, deleteAccount, onDeleted, onPending, notify },
  operations,
) {
  /** @type {DeletionSheet | null} */
  let shown = null;

  /**
   * @param {string} targetId
   * @param {boolean} resuming
   */
  async function open(targetId, resuming) {
    if (currentModal()) return;
    await operations.run(targetId, async ({ isCurrent, isSameView }) => {
      try {
        const target = await readTarget(targetId, resuming);
        if (!isSameView() || currentModal()) return;
        const modal = openModal(deletionSheet(target, resuming), { kind: 'admin-account-delete' });
        shown = { modal, target, resuming, running: false };
      } catch (error) {
        if (isCurrent()) notify(`无法读取目标账号：${errorMessage(error, '请重试')}`);
      }
    });
  }

  /**
   * @param {string} targetId
   * @param {boolean} resuming the profile may be among what is already deleted
   */
  async function readTarget(targetId, resuming) {
    const profile = await getTargetProfile(targetId);
    if (profile && profile.id !== targetId) throw new Error('目标账号资料不一致，请刷新列表');
    if (!profile && !resuming) throw new Error('目标账号不存在或已注销，请刷新列表');
    return profile ?? { id: targetId };
  }

  /** @param {HTMLFormElement} form */
  async function submit(form) {
    const password = fieldValue(form, 'password');
    form.password.value = '';
    const sheet = shown;
    if (!sheet || !isOwnedModalCurrent(sheet.modal)) return;
    const { id, email } = sheet.target;
    if (fieldValue(form, 'confirmation').trim() !== (email || id)) {
      return show(sheet, '输入的目标邮箱或账号 ID 不一致，请重新确认');
    }
    if (!password) return show(sheet, '请输入当前管理员登录密码');

    await operations.run(id, async ({ isCurrent }) => {
      show(sheet, '正在注销，请勿重复提交。', { running: true });
      try {
        const answer = await deleteAccount(id, { password });
        if (answer?.deleted !== true || answer.user_id !== id)
          throw new Error('注销结果未确认，请刷新后检查目标账号');
      } catch (error) {
        if (isCurrent()) await fail(sheet, error);
        return;
      }
      if (isCurrent()) await finish(sheet, isCurrent);
    });
  }

  /**
   * @param {DeletionSheet} sheet
   * @param {unknown} error
   */
  async function fail(sheet, error) {
    if (errorDetails(error).data?.deletion_pending !== true) {
      return show(sheet, `注销失败：${errorMessage(error, '请重试')}`);
    }
    sheet.resuming = true;
    show(sheet, STILL_PENDING);
    await onPending(sheet.target.id).catch(warn('Account list refresh failed'));
  }

  /**
   * @param {DeletionSheet} sheet
   * @param {() => boolean} isCurrent
   */
  async function finish({ modal, target }, isCurrent) {
    closeOwnedModal(modal);
    const outcome = await onDeleted(target.id).then(
      () => '账号已永久注销',
      () => '账号已注销，但列表刷新失败，请重新打开账号列表',
    );
    if (isCurrent()) notify(outcome);
  }

  return {
    open,
    submit,
    /** @param {Element} modal */
    isRunningIn: (modal) => shown?.modal === modal && shown.running,
    close() {
      closeOwnedModal(shown?.modal);
      shown = null;
    },
  };
}

/**
 * Any message but that of a running deletion is a refusal.
 * @param {DeletionSheet} sheet
 * @param {string} message
 */
function show(sheet, message, { running = false } = {}) {
  const { modal, resuming } = sheet;
  sheet.running = running;
  for (const control of findAll(modal, 'button, input')) control.toggleAttribute('disabled', running);
  find(modal, '[type="submit"]').textContent = running ? '正在注销…' : deletionLabel(resuming);
  const area = find(modal, '.account-message');
  area.textContent = message;
  area.classList.toggle('is-error', !running);
}
