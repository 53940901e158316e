import { closest, find, findAll } from '../../lib/dom.js';
import { createElement, html, paint } from '../../lib/html.js';
import { iconButton, sheet } from '../../ui/index.js';
import { authErrorMessage } from '../auth-errors.js';

/** @import { Content } from '../../lib/html.js' */

/**
 * @typedef {object} DialogOptions
 * @property {'legal' | 'identity' | 'security' | 'delete'} kind
 * @property {string} title
 * @property {Content} [subtitle]
 * @property {Content} body
 * @property {(control: HTMLElement) => unknown} [onAction] for a click on a `data-account-action` control
 * @property {(form: HTMLFormElement) => unknown} [onSubmit]
 *
 * @typedef {ReturnType<typeof createDialogs>} Dialogs
 * @typedef {ReturnType<Dialogs['open']>} Dialog
 */

const CONTROLS = 'a[href], button, input';

/**
 * The account dialog is a layer of its own, so that a legal text can open above the sign-in sheet.
 * @param {() => () => boolean} captureAccount returns the test that the same account is still signed in
 */
export function createDialogs(captureAccount) {
  /** @type {{ element: HTMLElement, kind: string, busy: boolean, listeners: AbortController } | null} */
  let shown = null;
  /** @type {Element | null} */
  let opener = null;

  /** @param {DialogOptions} options */
  function open(options) {
    if (!shown) opener = document.activeElement;
    remove();
    const element = createElement(dialogMarkup(options));
    const own = { element, kind: options.kind, busy: false, listeners: new AbortController() };
    shown = own;
    document.body.append(element);
    listen(own, options);
    // The body is what scrolls, so with the focus there the arrow keys move a long text.
    Object.assign(find(element, '.sheet-body'), { tabIndex: -1 }).focus();

    const isSameAccount = captureAccount();
    const isCurrent = () => shown === own && element.isConnected && isSameAccount();
    /** @type {(text: string, failed?: boolean) => void} */
    const say = (text, failed = false) => {
      const area = find(element, '.account-message');
      area.textContent = text;
      area.classList.toggle('is-error', failed);
    };

    /**
     * Runs one operation at a time with the controls disabled, and shows its failure.
     * @param {() => Promise<unknown>} operation
     */
    async function run(operation) {
      if (own.busy || !isCurrent()) return;
      setBusy(own, true);
      say('');
      try {
        await operation();
      } catch (error) {
        if (isCurrent()) say(authErrorMessage(error, '操作失败，请重试'), true);
      } finally {
        setBusy(own, false);
      }
    }

    /** @param {Content} content */
    const show = (content) => paint(find(element, '.account-dialog-content'), content);
    return { isCurrent, say, run, show };
  }

  /**
   * @param {NonNullable<typeof shown>} dialog
   * @param {DialogOptions} options
   */
  function listen(dialog, { onAction, onSubmit }) {
    const { element } = dialog;
    element.addEventListener('click', (event) => {
      event.stopPropagation();
      const control = closest(event.target, '[data-account-action]');
      if (control?.dataset.accountAction === 'close' || (event.target === element && !dialog.busy)) close();
      else if (control) onAction?.(control);
    });
    element.addEventListener('submit', (event) => {
      event.preventDefault();
      event.stopPropagation();
      onSubmit?.(/** @type {HTMLFormElement} */ (event.target));
    });
    // On the document, because a control that is disabled while it has focus drops it to the body.
    document.addEventListener('keydown', (event) => event.key === 'Tab' && cycleFocus(element, event), {
      signal: dialog.listeners.signal,
    });
  }

  /**
   * True when a dialog was open. A running deletion keeps its dialog unless forced.
   * @param {boolean} [force]
   */
  function close(force = false) {
    if (!shown) return false;
    if (shown.busy && shown.kind === 'delete' && !force) return true;
    remove();
    if (opener instanceof HTMLElement) opener.focus();
    opener = null;
    return true;
  }

  function remove() {
    shown?.listeners.abort();
    shown?.element.remove();
    shown = null;
  }

  return { open, close };
}

/** @param {DialogOptions} options */
function dialogMarkup({ kind, title, subtitle, body }) {
  const frame = sheet(
    {
      title,
      subtitle,
      size: kind === 'legal' ? 'large' : undefined,
      close: iconButton('close', '关闭', { attrs: { 'data-account-action': 'close' } }),
      attrs: { role: 'dialog', 'aria-modal': 'true', 'aria-label': title },
    },
    html`<div class="account-dialog-content stack">${body}</div><p class="account-message" role="status"></p>`,
  );
  return html`<div id="accountDialog" class="modal-mask" data-kind="${kind}">${frame}</div>`;
}

/**
 * @param {{ element: HTMLElement, kind: string, busy: boolean }} dialog
 * @param {boolean} busy
 */
function setBusy(dialog, busy) {
  dialog.busy = busy;
  const scope = dialog.kind === 'delete' ? dialog.element : find(dialog.element, '.sheet-body');
  for (const control of findAll(scope, 'button, input')) control.toggleAttribute('disabled', busy);
}

/**
 * @param {HTMLElement} element
 * @param {KeyboardEvent} event
 */
function cycleFocus(element, event) {
  event.preventDefault();
  const controls = findAll(element, CONTROLS).filter((control) => !control.matches(':disabled'));
  const at = controls.findIndex((control) => control === document.activeElement);
  controls.at(event.shiftKey ? Math.max(at, 0) - 1 : (at + 1) % controls.length)?.focus();
}
