// What lies over the content: the one modal, and the few overlays that areas keep themselves.
import { findAll } from '../../lib/dom.js';
import { createElement, html } from '../../lib/html.js';
import { randomEventId } from '../../lib/ids.js';
import { currentModal, MODAL_CLOSED } from '../../lib/modal.js';
import { Chain } from '../hooks.js';

/** @import { BackSource } from './navigation.js' */

const LAYERS = '#modal, #globalLookup, #wordbookPromptModal, #accountDialog';
const CLOSE_CONTROLS = [
  '[data-action="modal-close"]',
  '[data-audio-action="close-sheet"]',
  '[data-global-lookup-close]',
  '[data-reader-close-sentence]',
].join();
const NOT_FOCUSABLE_ROUTE = '[data-route]:not(button, a, input, select, textarea)';

/** Who may close the modal in their own way, or keep it open. Mere clean-up belongs in `onClose`. */
const DISMISS_ORDER = /** @type {const} */ (['account-administration', 'mandatory-update', 'audio-sheet']);

export function isOverlayOpen() {
  return Boolean(document.querySelector('#modal, #globalLookup, #accountDialog'));
}

/** @param {App} app */
export function createLayers(app) {
  /** @type {Chain<(typeof DISMISS_ORDER)[number], [modal: HTMLElement, source: BackSource]>} */
  const dismiss = new Chain(DISMISS_ORDER);
  /** @type {Map<string, () => void>} How to close a layer other than the modal, by its element's id. */
  const closers = new Map();
  /** @type {HTMLElement | null} */
  let shownModal = null;
  /** @type {HTMLElement | null} */
  let focusBefore = null;
  let modalLifecycleVersion = 0;

  /**
   * False when nothing is open.
   * @param {BackSource} [source]
   */
  function dismissTopLayer(source = 'ui') {
    const layer = findAll(document, LAYERS).at(-1);
    if (!layer) return false;
    if (layer.id !== 'modal') closers.get(layer.id)?.();
    else if (!dismiss.offer(layer, source)) layer.remove();
    return true;
  }

  dismiss.add('mandatory-update', (modal, source) => {
    if (!isMandatory(modal)) return false;
    if (source !== 'system') app.toast('此版本必须更新后才能继续使用');
    return true;
  });

  function followModal() {
    const [before, modal] = [shownModal, currentModal()];
    shownModal = modal;
    // Also when only the sheet inside was repainted.
    if (modal) enhanceModal(modal);
    if (modal === before) return;

    modalLifecycleVersion += 1;
    before?.dispatchEvent(new Event(MODAL_CLOSED));
  }

  function returnFocus() {
    if (focusBefore?.isConnected && document.activeElement === document.body) focusBefore.focus();
  }

  document.addEventListener('focusin', ({ target }) => {
    if (target instanceof HTMLElement && !target.closest(LAYERS)) focusBefore = target;
  });

  let overlayWasOpen = false;
  new MutationObserver(() => {
    followModal();
    for (const element of findAll(app.root, `${NOT_FOCUSABLE_ROUTE}:not([tabindex])`)) {
      element.tabIndex = 0;
      if (!element.hasAttribute('role')) element.setAttribute('role', 'button');
    }
    app.chrome.syncDesktopToolbar();
    // The content was inert until the line above, and could not have taken the focus.
    if (overlayWasOpen && !isOverlayOpen()) {
      returnFocus();
      app.on.overlayClosed.emit();
    }
    overlayWasOpen = isOverlayOpen();
  }).observe(document.body, { childList: true, subtree: true });

  return { dismiss, closers, dismissTopLayer, modalLifecycleVersion: () => modalLifecycleVersion };
}

/** @param {HTMLElement} modal */
function isMandatory(modal) {
  return modal.dataset.updateMandatory === 'true';
}

/**
 * Makes any sheet a proper dialog: labelled, closable and focused.
 * @param {HTMLElement} modal
 */
function enhanceModal(modal) {
  const sheet = modal.querySelector('.sheet');
  if (!(sheet instanceof HTMLElement)) return;

  if (!sheet.hasAttribute('role')) sheet.setAttribute('role', 'dialog');
  sheet.setAttribute('aria-modal', 'true');
  const heading = sheet.querySelector('h1, h2, h3');
  if (heading) sheet.setAttribute('aria-labelledby', (heading.id ||= `modalTitle-${randomEventId()}`));

  if (!sheet.querySelector(CLOSE_CONTROLS) && !isMandatory(modal)) {
    sheet.classList.add('has-universal-close');
    sheet.append(
      createElement(html`
        <button type="button" class="universal-modal-close" data-action="modal-close" aria-label="关闭">×</button>
      `),
    );
  }

  if (sheet.hasAttribute('tabindex')) return;
  sheet.tabIndex = -1;
  if (!sheet.contains(document.activeElement)) sheet.focus({ preventScroll: true });
}
