import { attributes, createElement, html } from './html.js';

/** @import { Markup } from './html.js' */

/** Sent to a modal after it has left the document, however that came about. */
export const MODAL_CLOSED = 'lumaquill:modal-closed';

export function currentModal() {
  return document.getElementById('modal');
}

/**
 * Shows a sheet in place of any other. The shell then labels it, gives it focus and a way to close it.
 * @param {Markup} sheet
 * @param {{ kind?: string, onClose?: () => void }} [options]
 */
export function openModal(sheet, { kind, onClose } = {}) {
  currentModal()?.remove();
  const modal = createElement(
    html`<div id="modal" class="modal-mask" ${attributes({ 'data-modal-kind': kind })}>${sheet}</div>`,
  );
  if (onClose) modal.addEventListener(MODAL_CLOSED, onClose, { once: true });
  document.body.append(modal);
  return modal;
}

/**
 * @param {Element | null} element
 * @returns {HTMLElement | null}
 */
export function modalOwnedBy(element) {
  return element?.closest('#modal') ?? null;
}

/**
 * A slow result may touch its sheet only while this holds.
 * @param {Element | null | undefined} modal
 */
export function isOwnedModalCurrent(modal) {
  return Boolean(modal) && modal === currentModal();
}

/** @param {Element | null | undefined} modal */
export function closeOwnedModal(modal) {
  if (!isOwnedModalCurrent(modal)) return false;
  modal?.remove();
  return true;
}
