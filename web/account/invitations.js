// Teachers' invitations, shown on the home page to the learner they were sent to.
import { whileBusy } from '../lib/busy.js';
import { createCachedReads } from '../lib/cached-reads.js';
import { serverErrorMessage } from '../lib/errors.js';
import { html } from '../lib/html.js';
import { normalizedProfileRole, roleLabels } from '../lib/roles.js';
import { button, cluster, listGroup, listRow, section } from '../ui/index.js';

/** @import { Row } from '../backend/client/index.js' */

const KEY = 'invitations';
const MAX_AGE_MS = 60_000;
/** Only a learner can become somebody's student. */
const INVITED_ROLES = new Set(['user', 'student']);

/**
 * @param {App} app
 * @param {{ onAnswered: () => void }} options `onAnswered` runs after a learner has said yes or no
 */
export function installInvitations(app, { onAnswered }) {
  const { cloud } = app;
  const getActor = () => JSON.stringify([app.getOwnerId(), app.getProfile()?.role, app.getSessionIdentity()]);
  let shown = '';
  /** @type {ReturnType<typeof createCachedReads<Row[]>>} */
  const reads = createCachedReads({
    getActor,
    onSettled() {
      // Painted again only when there is something else to show, so that typing and dragging go on.
      if (app.state.route === 'home' && signature(reads.peek(KEY).data) !== shown) app.render();
    },
  });

  function isInvitable() {
    const profile = app.getProfile();
    return Boolean(
      cloud.configured &&
      profile &&
      !app.isGuestMode() &&
      profile.id === app.getSessionIdentity().userId &&
      INVITED_ROLES.has(normalizedProfileRole(profile)),
    );
  }

  const read = async () => (await cloud.getTeachingRelationships()).invitations;

  function markup() {
    if (!isInvitable()) return (shown = '');
    const invitations = reads.view(KEY, MAX_AGE_MS, read).data ?? [];
    shown = signature(invitations);
    return invitations.length > 0 && invitationsMarkup(invitations);
  }

  /** @param {HTMLElement} control */
  async function respond(control) {
    const accept = control.dataset.accept === 'true';
    const isCurrent = app.fence();
    try {
      await whileBusy(control, '处理中...', () =>
        cloud.respondToTeacherInvitation(String(control.dataset.invitationId), accept),
      );
    } catch (error) {
      if (isCurrent()) app.toast(serverErrorMessage(error, '操作失败，请重试'));
      return;
    }
    reads.invalidate();
    onAnswered();
    if (!isCurrent()) return;
    app.toast(accept ? '已建立师生关系' : '已拒绝邀请');
    // Saying yes may have made the learner a student, which opens the teaching pages.
    if (accept) await app.session.refreshCloudProfileIfNeeded({ forceRequest: true });
    app.render();
  }

  app.on.profileRefreshed.add(() => {
    if (!isInvitable() || app.state.route !== 'home') return;
    reads.invalidate();
    reads.view(KEY, MAX_AGE_MS, read);
  });
  // Coming back to the home page is when a learner looks for news, so it asks again.
  app.on.navigating.add(({ to }) => to === 'home' && reads.invalidate());
  app.on.accountReset.add(reads.reset);
  return { markup, respond, invalidate: () => reads.invalidate() };
}

/** @param {Row[] | null} invitations */
function signature(invitations) {
  return (invitations ?? []).map(({ id }) => id).join(' ');
}

/** @param {Row[]} invitations */
function invitationsMarkup(invitations) {
  const rows = invitations.map(({ id, teacher_name: teacher }) => {
    /** @type {(label: string, accept: boolean) => import('../lib/html.js').Markup} */
    const answer = (label, accept) =>
      button(label, {
        size: 'small',
        variant: accept ? 'primary' : undefined,
        action: 'respond-invitation',
        attrs: { 'data-invitation-id': id, 'data-accept': String(accept) },
      });
    return listRow({
      icon: 'mail',
      title: html`<strong>${teacher || roleLabels.teacher}</strong> 邀请你成为学生`,
      subtitle: '同意后，教师可查看学习记录并布置任务。',
      trailing: cluster(answer('拒绝', false), answer('同意', true)),
    });
  });
  return section(
    { title: '教师邀请', aside: `${invitations.length} 条`, className: 'home-invitations' },
    listGroup({}, rows),
  );
}
