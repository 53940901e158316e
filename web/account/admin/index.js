import { closest } from '../../lib/dom.js';
import { errorMessage, warn } from '../../lib/errors.js';
import { html } from '../../lib/html.js';
import { isUuid } from '../../lib/ids.js';
import { isAdmin, normalizedProfileRole, roleLabels, roleOptions } from '../../lib/roles.js';
import { oneOf, unique } from '../../lib/values.js';
import { clearFailures, showFailure } from '../../ui/index.js';
import { createDeletion } from './deletion.js';
import { assignmentCard, deletionEntry, pendingDeletions, relayCard, roleCard } from './views.js';

/** @import { Row, SessionIdentity } from '../../backend/client/index.js' */
/** @import { Role } from '../../lib/roles.js' */

/**
 * @typedef {object} AdminOptions
 * @property {() => AppState} getState
 * @property {() => SessionIdentity} getSessionIdentity
 * @property {(identity: SessionIdentity) => boolean} isSessionIdentityCurrent
 * @property {(id: string, role: Role) => Promise<unknown>} setRole
 * @property {(id: string, allowed: boolean) => Promise<unknown>} setLocalAiAccess
 * @property {(teacherId: string, studentId: string) => Promise<unknown>} assign
 * @property {(studentId: string) => Promise<unknown>} unassign
 * @property {(id: string, confirmation: { password: string }) => Promise<Row>} deleteAccount
 * @property {(id: string) => Promise<Row | undefined>} getTargetProfile
 * @property {() => void} clearPeopleCache
 * @property {(id: string) => void} invalidateStudentDataCache
 * @property {() => unknown} refreshPeople
 * @property {() => unknown} refreshDetail
 * @property {(id: string) => Promise<unknown>} onDeleted
 * @property {(id: string) => Promise<unknown>} onPending
 * @property {(message: string) => void} notify
 *
 * @typedef {{ isCurrent: () => boolean, isSameView: () => boolean }} Fence
 * @typedef {{ run(targetId: string, operation: (fence: Fence) => Promise<void>): Promise<void> }} Operations
 */

const FINISHED = ['complete', 'completed'];

/**
 * An administrator's controls over other accounts.
 * @param {AdminOptions} options
 */
export function create(options) {
  const { getState, notify } = options;
  /** The accounts that an operation is running for. */
  let busy = new Set();
  const deletion = createDeletion(options, { run });

  /** Empty unless an administrator is signed in. */
  function adminId() {
    const profile = getState().cloudProfile;
    return profile && isAdmin(profile) && profile.id === options.getSessionIdentity().userId
      ? profile.id
      : '';
  }

  /** @param {unknown} id */
  const isOtherAccount = (id) => Boolean(adminId()) && isUuid(id) && id !== adminId();
  const shownView = () => `${getState().route} ${getState().ui.studentId}`;

  /** @type {Operations['run']} */
  async function run(targetId, operation) {
    if (!isOtherAccount(targetId) || busy.has(targetId)) return;
    const [own, admin, identity, view] = [busy, adminId(), options.getSessionIdentity(), shownView()];
    const isCurrent = () => own === busy && admin === adminId() && options.isSessionIdentityCurrent(identity);
    own.add(targetId);
    try {
      await operation({ isCurrent, isSameView: () => isCurrent() && view === shownView() });
    } finally {
      own.delete(targetId);
    }
  }

  /**
   * @param {HTMLElement} control
   * @param {{ done: string, failed?: string }} texts
   * @param {(targetId: string) => Promise<unknown>} request
   */
  function save(control, { done, failed = '保存失败' }, request) {
    const { userId = '' } = control.dataset;
    // The failure is said in the card of the control, beside what it is about.
    const part = /** @type {HTMLElement} */ (control.closest('.card') ?? control.parentElement);
    return run(userId, async ({ isCurrent, isSameView }) => {
      control.toggleAttribute('disabled', true);
      clearFailures(part);
      try {
        await request(userId);
      } catch (error) {
        if (isCurrent()) showFailure(part, `${failed}：${errorMessage(error, '请重试')}`);
        return;
      } finally {
        control.removeAttribute('disabled');
      }
      if (!isCurrent()) return;
      options.clearPeopleCache();
      options.invalidateStudentDataCache(userId);
      notify(done);
      const refresh = getState().route === 'people' ? options.refreshPeople : options.refreshDetail;
      if (isSameView()) Promise.resolve(refresh()).catch(warn('Account view refresh failed'));
    });
  }

  /** @type {Record<string, (control: HTMLElement) => Promise<void>>} */
  const actions = {
    async 'set-role'(control) {
      const role = oneOf(control.dataset.role, roleOptions, null);
      if (!role) return;
      const texts = { done: `账号角色已改为${roleLabels[role]}`, failed: '角色修改失败' };
      await save(control, texts, (id) => options.setRole(id, role));
    },
    'save-assignment'(control) {
      const teacherId = control.closest('[data-assignment]')?.querySelector('select')?.value;
      return save(control, { done: '分配已保存' }, (id) =>
        teacherId ? options.assign(teacherId, id) : options.unassign(id),
      );
    },
    'set-local-ai-access'(control) {
      const allowed = control.dataset.allowed === 'true';
      return save(control, { done: '自定义 AI 接口权限已保存' }, (id) =>
        options.setLocalAiAccess(id, allowed),
      );
    },
    'admin-delete-account': ({ dataset }) => deletion.open(dataset.userId ?? '', false),
    'admin-resume-account-deletion': ({ dataset }) => deletion.open(dataset.userId ?? '', true),
  };

  /** @param {Row} profile */
  const deleteEntryMarkup = (profile) => html`${isOtherAccount(profile.id) && deletionEntry(profile.id)}`;

  return Object.freeze({
    deleteEntryMarkup,

    /**
     * @param {Row} profile
     * @param {Row[]} profiles
     * @param {Row[]} assignments
     */
    controlsMarkup(profile, profiles = [], assignments = []) {
      if (!adminId()) return html``;
      const isStudent = normalizedProfileRole(profile) === 'student';
      return html`<div class="stack">
        ${roleCard(profile, profile.id === adminId())}${isStudent && assignmentCard(profile, profiles, assignments)}
        ${relayCard(profile)}${deleteEntryMarkup(profile)}
      </div>`;
    },

    /** @param {Row[]} jobs */
    pendingMarkup(jobs) {
      const open = jobs.filter(
        (job) => !job.completed_at && !FINISHED.includes(job.phase) && !FINISHED.includes(job.status),
      );
      const targetIds = unique(open.map((job) => job.user_id)).filter(isOtherAccount);
      return html`${targetIds.length > 0 && pendingDeletions(targetIds)}`;
    },

    /** @param {EventTarget | null} target */
    handleClick(target) {
      const control = closest(target, '[data-action][data-user-id]');
      return (control && actions[control.dataset.action ?? '']?.(control)) ?? false;
    },

    /** @param {SubmitEvent} event */
    handleSubmit({ target }) {
      return (
        target instanceof HTMLFormElement && target.id === 'adminAccountDeleteForm' && deletion.submit(target)
      );
    },

    /** True keeps the modal: a running deletion cannot be dismissed. */
    dismiss: deletion.isRunningIn,

    reset() {
      busy = new Set();
      deletion.close();
    },
  });
}
