import { html } from '../../lib/html.js';
import { LEGAL_TITLES } from '../legal/titles.js';
import { consentMarkup, createConsentRecorder, documentVersions, takeReceipt } from './consent.js';
import { createDialogs } from './dialog.js';
import { showIdentity } from './identity.js';
import { showSecurity } from './security.js';

/** @import { Cloud, Profile } from '../../backend/client/index.js' */

/** @typedef {ReturnType<typeof create>} AccountUI */

/**
 * Consent, the legal texts, and the identity and security dialogs.
 * @param {object} options
 * @param {Cloud} options.cloud
 * @param {() => Profile | null} options.getProfile
 * @param {import('../legal/facts.js').LegalConfig} [options.legalConfig]
 * @param {(message: string) => void} options.notify
 * @param {(userId: string) => Promise<unknown>} options.onAccountDeleted
 * @param {() => void} [options.onRelationshipChanged]
 */
export function create({
  cloud,
  getProfile,
  legalConfig = {},
  notify,
  onAccountDeleted,
  onRelationshipChanged,
}) {
  const versions = documentVersions(legalConfig);
  const consent = createConsentRecorder({ cloud, versions, storage: sessionStorage });
  const dialogs = createDialogs(() => {
    const [identity, profileId] = [cloud.sessionIdentity(), getProfile()?.id];
    return () => cloud.isSessionIdentityCurrent(identity) && getProfile()?.id === profileId;
  });

  /** @param {(profile: Profile) => void} show */
  function whenSignedIn(show) {
    const profile = getProfile();
    if (profile && profile.id === cloud.sessionIdentity().userId) show(profile);
    else notify('请先登录');
  }

  /** @param {keyof typeof LEGAL_TITLES} kind */
  function showLegal(kind) {
    const version = kind === 'terms' ? versions.termsVersion : versions.privacyVersion;
    dialogs.open({
      kind: 'legal',
      title: LEGAL_TITLES[kind],
      subtitle: `版本 ${version}`,
      body: legalText(kind),
    });
  }

  /** @param {string} kind */
  function legalText(kind) {
    try {
      return LumaquillLegalDocuments.render(kind, legalConfig);
    } catch {
      return html`<p>协议暂时无法加载，请关闭后重试。</p>`;
    }
  }

  /** @param {string} userId */
  function cleanUp(userId) {
    consent.forget(userId);
    return onAccountDeleted(userId);
  }

  const closeAtOnce = () => void dialogs.close(true);

  return Object.freeze({
    consentMarkup,
    assertAuthConsent: (/** @type {HTMLFormElement} */ form) => takeReceipt(form, versions),
    recordAuthConsent: consent.recordAuthConsent,
    syncPendingConsent: consent.syncPendingConsent,
    showLegal,
    showIdentity: () =>
      whenSignedIn((profile) => showIdentity({ dialogs, cloud, profile, onChanged: onRelationshipChanged })),
    showSecurity: () => whenSignedIn(() => showSecurity({ dialogs, cloud, notify, cleanUp })),
    closeDialog: dialogs.close,
    invalidate: closeAtOnce,
    destroy: closeAtOnce,
  });
}
