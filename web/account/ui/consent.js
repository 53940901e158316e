import { fieldValue } from '../../lib/dom.js';
import { html } from '../../lib/html.js';
import { readJson, writeJson } from '../../lib/storage.js';
import { button, checkbox } from '../../ui/index.js';
import { LEGAL_TITLES } from '../legal/titles.js';

/** @import { Cloud } from '../../backend/client/index.js' */
/** @import { User } from '../../backend/client/types.js' */
/** @import { LegalConfig } from '../legal/facts.js' */

/**
 * @typedef {{ termsVersion: string, privacyVersion: string }} Versions
 * @typedef {Versions & { crossBorderConsent: boolean, acceptedAt: string, email: string }} Receipt
 * @typedef {{ recorded: boolean, pending: boolean, error?: unknown }} ConsentOutcome
 */

const PENDING_KEY = 'lumaquill.pending-legal-consent.v1';
const DEFAULT_VERSION = '2026-10-15-r3';

/**
 * @param {LegalConfig} config
 * @returns {Versions}
 */
export function documentVersions({ termsVersion, policyVersion }) {
  return {
    termsVersion: termsVersion || policyVersion || DEFAULT_VERSION,
    privacyVersion: policyVersion || DEFAULT_VERSION,
  };
}

export function consentMarkup() {
  /** @param {keyof typeof LEGAL_TITLES} kind */
  const link = (kind) =>
    button(`《${LEGAL_TITLES[kind]}》`, { variant: 'link', attrs: { 'data-legal': kind } });
  return html`<div class="stack tight">
    ${checkbox({ name: 'authConsent', required: true, label: ['我已阅读并同意', link('terms'), link('privacy')] })}
    ${checkbox({ name: 'crossBorderConsent', required: true, label: ['我已阅读并单独同意', link('cross-border')] })}
  </div>`;
}

/**
 * @param {HTMLFormElement} form
 * @param {Versions} versions
 * @returns {Receipt}
 */
export function takeReceipt(form, versions) {
  if (!globalThis.LumaquillLegalDocuments) throw new Error('协议暂时无法加载，请关闭后重试');
  requireTicked(form.authConsent, '请先阅读并同意用户协议和隐私政策');
  requireTicked(form.crossBorderConsent, '请阅读并单独同意境外处理说明');
  const email = fieldValue(form, 'email').trim().toLowerCase();
  return { ...versions, crossBorderConsent: true, acceptedAt: new Date().toISOString(), email };
}

/**
 * @param {HTMLInputElement | undefined} box
 * @param {string} refusal
 */
function requireTicked(box, refusal) {
  if (box?.checked) return;
  box?.focus();
  throw new Error(refusal);
}

/**
 * Keeps a receipt until the backend has it, which for an unconfirmed registration is at its first sign-in.
 * @param {object} options
 * @param {Pick<Cloud, 'sessionIdentity' | 'isSessionIdentityCurrent' | 'acceptLegalTerms'>} options.cloud
 * @param {Versions} options.versions
 * @param {Pick<Storage, 'getItem' | 'setItem' | 'removeItem'>} options.storage
 */
export function createConsentRecorder({ cloud, versions, storage }) {
  /** @type {(Receipt & { userId: string }) | null} */
  let pending = readJson(storage, PENDING_KEY);

  /** @param {Receipt} receipt */
  const isCurrent = (receipt) =>
    receipt.termsVersion === versions.termsVersion &&
    receipt.privacyVersion === versions.privacyVersion &&
    receipt.crossBorderConsent === true;

  /** @param {string} userId */
  function forget(userId) {
    if (pending?.userId !== userId) return;
    pending = null;
    storage.removeItem(PENDING_KEY);
  }

  /**
   * @param {{ user?: User, session?: { user?: User } | null } | null} result the answer to signing in or up
   * @param {Receipt} receipt
   * @returns {Promise<ConsentOutcome>}
   */
  async function recordAuthConsent(result, receipt) {
    if (!isCurrent(receipt)) throw new Error('请重新阅读并确认当前协议与境外处理说明');
    const user = result?.user ?? result?.session?.user;
    if (!user?.id) return { recorded: false, pending: false };
    if (user.email && user.email.toLowerCase() !== receipt.email)
      throw new Error('账号已变更，请重新同意协议');
    pending = { ...receipt, userId: user.id };
    writeJson(storage, PENDING_KEY, pending);
    return syncPendingConsent();
  }

  /** @returns {Promise<ConsentOutcome>} */
  async function syncPendingConsent() {
    const receipt = pending;
    if (!receipt) return { recorded: false, pending: false };
    const waiting = { recorded: false, pending: true };
    const identity = cloud.sessionIdentity();
    if (identity.userId !== receipt.userId) return waiting;
    try {
      if (!isCurrent(receipt)) throw new Error('请重新登录并确认当前协议与境外处理说明');
      await cloud.acceptLegalTerms({ ...versions, crossBorderConsent: true });
    } catch (error) {
      return { ...waiting, error };
    }
    if (!cloud.isSessionIdentityCurrent(identity)) return waiting;
    if (pending?.acceptedAt === receipt.acceptedAt) forget(receipt.userId);
    return { recorded: true, pending: false };
  }

  return { recordAuthConsent, syncPendingConsent, forget };
}
