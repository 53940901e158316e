import { delegate } from '../lib/delegate.js';
import { lazy } from '../lib/values.js';
import { watchAvatarPhotos } from '../ui/index.js';
import { installAdministration } from './administration.js';
import { installInvitations } from './invitations.js';
import { installProfile } from './profile.js';
import { installSignIn } from './sign-in.js';

/** @param {App} app */
export function installAccount(app) {
  const administration = installAdministration(app);
  const accountControls = lazy(() =>
    globalThis.LumaquillAccountUI?.create({
      cloud: app.cloud,
      getProfile: app.getProfile,
      legalConfig: globalThis.LUMAQUILL_SUPABASE?.legal,
      notify: app.toast,
      onAccountDeleted: app.session.finishDeletedAccount,
      onRelationshipChanged,
    }),
  );
  const invitations = installInvitations(app, { onAnswered: () => administration.peopleChanged.emit() });
  const showAuth = installSignIn(app, accountControls);
  installProfile(app);
  app.account = { accountControls, showAuth, administration, invitations };

  // Saying yes in the identity dialog may have made the learner a student.
  function onRelationshipChanged() {
    administration.peopleChanged.emit();
    invitations.invalidate();
    app.session.refreshCloudProfileIfNeeded({ forceRequest: true });
  }

  app.dispatch.click.add(
    'account',
    delegate({
      '[data-action="login"]': () => showAuth('login'),
      '[data-action="register"]': () => showAuth('register'),
      '[data-action="logout"]': app.session.signOut,
      '[data-action="enter-guest"]': app.session.enterGuest,
      '[data-action="leave-guest"]': app.session.leaveGuest,
      '[data-action="account-identity"]': () => accountControls()?.showIdentity(),
      '[data-action="account-security"]': () => accountControls()?.showSecurity(),
      '[data-action="respond-invitation"]': invitations.respond,
      '[data-legal]': ({ dataset }) => accountControls()?.showLegal(dataset.legal),
    }),
  );
  app.layers.closers.set('accountDialog', () => accountControls()?.closeDialog());
  app.session.refreshSteps.add('consent', () => accountControls()?.syncPendingConsent());
  app.on.accountReset.add(() => accountControls()?.invalidate());

  // A photo that failed while the services were out of reach is tried again once they answer.
  const retryFailedPhotos = watchAvatarPhotos(document);
  app.on.syncStatusChanged.add(() => app.state.ui.syncStatus === 'synced' && retryFailedPhotos());
  window.addEventListener('online', retryFailedPhotos);
}
