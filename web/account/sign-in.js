import { delegate } from '../lib/delegate.js';
import { closest, fieldValue, find, findAll } from '../lib/dom.js';
import { errorMessage } from '../lib/errors.js';
import { html, paint } from '../lib/html.js';
import { closeOwnedModal, isOwnedModalCurrent, modalOwnedBy, openModal } from '../lib/modal.js';
import { button, notice, sheet } from '../ui/index.js';
import { authErrorMessage } from './auth-errors.js';
import { emailField, nicknameField, passwordField } from './fields.js';
import { whileSubmitting } from './submitting.js';

/** @import { StoredSession } from '../backend/client/types.js' */
/** @import { Receipt } from './ui/consent.js' */

const CONSENT_BOX = 'input[type="checkbox"]';
const CONSENT_MESSAGE = '.auth-consent-message';

/**
 * The auth gate, and the sheet for signing in and registering.
 * @param {App} app
 * @param {() => import('./ui/index.js').AccountUI | undefined} accountControls
 */
export function installSignIn(app, accountControls) {
  const { cloud } = app;

  /** @param {'login' | 'register'} mode */
  function showAuth(mode) {
    const modal = openModal(authSheet(mode, accountControls()?.consentMarkup()));
    find(modal, 'input').focus();
  }

  /** @param {HTMLFormElement} form */
  async function submit(form) {
    const modal = modalOwnedBy(form);
    if (!isOwnedModalCurrent(modal)) return;
    const receipt = receiptOf(form);
    if (!receipt) return;

    const boxes = findAll(form, CONSENT_BOX);
    boxes.forEach((box) => box.toggleAttribute('disabled', true));
    try {
      const admission = await whileSubmitting(form, '处理中...', () => authenticate(form, receipt));
      if (!admission || !closeOwnedModal(modal)) return;
      if (admission.signedIn) await enter(admission.consentPending);
      else app.toast('注册成功，请到邮箱完成验证后登录');
    } catch (error) {
      if (isOwnedModalCurrent(modal)) app.toast(authErrorMessage(error));
      boxes.forEach((box) => box.removeAttribute('disabled'));
    }
  }

  /**
   * The refusal is said beside the boxes, where the learner looks when Enter did not sign in.
   * @param {HTMLFormElement} form
   */
  function receiptOf(form) {
    const message = find(form, CONSENT_MESSAGE);
    try {
      const receipt = accountControls()?.assertAuthConsent(form);
      message.textContent = '';
      return receipt;
    } catch (error) {
      message.textContent = errorMessage(error);
      return undefined;
    }
  }

  /**
   * Enter submits a form only through an enabled button, so with a box unticked it would do nothing at all.
   * @param {KeyboardEvent} event
   */
  function enterWithoutConsent(event) {
    const form = closest(event.target, '#authForm');
    if (event.key !== 'Enter' || !(form instanceof HTMLFormElement)) return false;
    if (!find(form, '[type="submit"]').hasAttribute('disabled')) return false;
    event.preventDefault();
    if (isOwnedModalCurrent(modalOwnedBy(form))) receiptOf(form);
    return true;
  }

  /**
   * Null when the sheet was closed meanwhile. A session that is not admitted is not kept.
   * @param {HTMLFormElement} form
   * @param {Receipt} receipt
   */
  async function authenticate(form, receipt) {
    const isWanted = () => isOwnedModalCurrent(modalOwnedBy(form));
    const session = await sendCredentials(form);
    const identity = cloud.sessionIdentity();
    const signedIn = Boolean(session.access_token);
    let admission = null;
    try {
      const consent = isWanted() && (await accountControls()?.recordAuthConsent(withUser(session), receipt));
      if (consent && isWanted()) admission = { signedIn, consentPending: consent.pending };
      return admission;
    } finally {
      if (!admission && signedIn && cloud.isSessionIdentityCurrent(identity)) cloud.saveSession(null);
    }
  }

  /** @param {HTMLFormElement} form */
  function sendCredentials(form) {
    const [email, password] = [fieldValue(form, 'email').trim(), fieldValue(form, 'password')];
    if (form.dataset.mode === 'login') return cloud.signIn(email, password);
    return cloud.signUp(email, password, fieldValue(form, 'displayName').trim());
  }

  /** @param {boolean} consentPending */
  async function enter(consentPending) {
    const identity = cloud.sessionIdentity();
    Object.assign(app.state, { accessMode: 'auth', route: 'home' });
    await app.session.refreshCloudProfile(true, { forceFullSync: true });
    if (!cloud.isSessionIdentityCurrent(identity)) return;
    if (!app.getProfile()) return app.toast('账号资料读取失败，请稍后重试');
    app.on.signedIn.emit();
    app.toast(consentPending ? '登录成功，协议记录等待同步' : '登录成功');
  }

  app.screens.add('auth-gate', () => paint(app.root, authGate(cloud.configured)));
  app.dispatch.submit.add('sign-in', delegate({ '#authForm': submit }));
  app.dispatch.keydown.add('sign-in', enterWithoutConsent);
  app.dispatch.change.add(
    'account',
    delegate({ [`#authForm ${CONSENT_BOX}`]: ({ form }) => awaitConsent(form) }),
  );
  return showAuth;
}

/**
 * A registration that awaits confirmation may be answered with the bare user.
 * @param {StoredSession & { id?: string, email?: string }} answer
 */
function withUser({ user, id, email }) {
  return { user: user ?? (id ? { id, email } : undefined) };
}

/** @param {HTMLFormElement} form */
function awaitConsent(form) {
  const missing = Boolean(form.querySelector(`${CONSENT_BOX}:not(:checked)`));
  find(form, '[type="submit"]').toggleAttribute('disabled', missing);
  // What was said about a box is out of date once a box has changed.
  find(form, CONSENT_MESSAGE).textContent = '';
}

/** @param {boolean} configured */
function authGate(configured) {
  const entries = [
    button('登录', { variant: 'primary', size: 'large', action: 'login' }),
    button('创建账号', { size: 'large', action: 'register' }),
  ];
  return html`<section class="auth-gate">
    <div class="auth-gate-picture"></div>
    <div class="auth-gate-panel">
      <div class="brand-mark" aria-hidden="true">澜</div>
      <h1>澜羽</h1>
      <p class="muted">按记忆的节奏，学好每一个单词</p>
      <div class="auth-gate-actions">
        ${configured ? entries : notice('登录服务暂时不可用', { tone: 'warning' })}
        ${button('游客模式', { variant: 'ghost', action: 'enter-guest' })}
      </div>
    </div>
  </section>`;
}

/**
 * @param {'login' | 'register'} mode
 * @param {import('../lib/html.js').Content} consent
 */
function authSheet(mode, consent) {
  const registering = mode === 'register';
  const submitLabel = registering ? '注册' : '登录';
  return sheet(
    { title: registering ? '创建账号' : '登录', size: 'small' },
    html`<form id="authForm" class="stack" data-mode="${mode}">
      ${registering && nicknameField()}
      ${emailField('邮箱')}
      ${passwordField('密码', registering ? 'new-password' : 'current-password')}
      ${consent ?? notice('协议暂时无法加载，请重试', { tone: 'danger' })}
      <p class="field-error auth-consent-message" role="alert"></p>
      ${button(submitLabel, { variant: 'primary', size: 'large', type: 'submit', disabled: true })}
    </form>`,
  );
}
