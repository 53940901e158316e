import { closest, find } from '../lib/dom.js';
import { createElement, html, paint } from '../lib/html.js';
import { iconButton, sheet } from '../ui/index.js';

/** @import { Content } from '../lib/html.js' */

/**
 * The attribute by which a part of the dialog is found, and a click on it is taken.
 * @param {string} name
 */
export function named(name) {
  return { 'data-classroom': name };
}

/**
 * The classroom's own layer. It is not a native dialog, because a modal one would also lock the title bar
 * that the page draws, and cover the toasts.
 * @param {{ onEscape: () => unknown, onClose: () => unknown, signal: AbortSignal }} options
 */
export function openDialog({ onEscape, onClose, signal }) {
  const page = find(document, '#app');
  const opener = document.activeElement;
  const element = createElement(html`<div id="classroomDialog" role="dialog" tabindex="-1"></div>`);
  /** @type {Map<string, (control: HTMLElement) => unknown>} */
  const clickHandlers = new Map([['close', () => onClose()]]);
  let modal = true;

  /**
   * @param {{ label: string, className: string, modal: boolean }} look
   * @param {Content} content
   */
  function show(look, content) {
    modal = page.inert = look.modal;
    element.className = look.className;
    element.setAttribute('aria-label', look.label);
    element.setAttribute('aria-modal', String(modal));
    paint(element, content);
    if (modal) element.focus();
  }

  /**
   * @param {{ title: string, subtitle?: Content, actions?: Content, size?: 'small' }} parts
   * @param {...Content} content
   */
  function showSheet(parts, ...content) {
    const close = iconButton('close', '关闭', { attrs: named('close') });
    show({ label: parts.title, className: 'modal-mask', modal: true }, sheet({ ...parts, close }, content));
  }

  /** @param {MouseEvent} event */
  function takeClick(event) {
    event.stopPropagation();
    const control = closest(event.target, 'button[data-classroom]');
    if (control) clickHandlers.get(control.dataset.classroom ?? '')?.(control);
  }

  /**
   * Under a modal dialog the page hears no keys but those for Back.
   * @param {KeyboardEvent} event
   */
  function takeKey(event) {
    if (!modal || event.altKey || event.key === 'BrowserBack') return;
    event.stopPropagation();
    if (event.key === 'Escape' && !event.repeat) onEscape();
  }

  element.addEventListener('click', takeClick);
  window.addEventListener('keydown', takeKey, { capture: true, signal });
  signal.addEventListener('abort', () => {
    element.remove();
    page.inert = false;
    if (modal && opener instanceof HTMLElement) opener.focus();
  });
  document.body.append(element);

  return {
    element,
    show,
    showSheet,
    /**
     * @template {HTMLElement} [T=HTMLElement]
     * @param {string} name
     * @returns {T}
     */
    part: (name) => find(element, `[data-classroom="${name}"]`),
    /** @type {(name: string, handler: (control: HTMLElement) => unknown) => unknown} */
    onClick: (name, handler) => clickHandlers.set(name, handler),
  };
}
