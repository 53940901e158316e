// A failure said beside what it is about: under the field it names, else at the end of the part it concerns.
import { createElement, html } from '../lib/html.js';

const SAID = '[data-failure]';

/**
 * Runs a check, and marks what it throws as being about `field`.
 * @template T
 * @param {string} field the control's name
 * @param {() => T} check
 * @returns {T}
 */
export function aboutField(field, check) {
  try {
    return check();
  } catch (error) {
    throw Object.assign(error instanceof Error ? error : new Error(String(error)), { field });
  }
}

/**
 * Says the message under the named field of `part`, or at the end of `part` when no field is named or found,
 * after taking back what was said there before.
 * @param {HTMLElement} part a form or a card
 * @param {string} message
 * @param {string} [field]
 */
export function showFailure(part, message, field) {
  clearFailures(part);
  const control = field ? part.querySelector(`[name="${CSS.escape(field)}"]`) : null;
  const place = control?.closest('.field, .check') ?? part;
  const said = createElement(html`<span class="field-error" role="alert" data-failure>${message}</span>`);
  place.append(said);
  if (control instanceof HTMLElement) {
    control.setAttribute('aria-invalid', 'true');
    control.focus({ preventScroll: true });
  }
  said.scrollIntoView({ block: 'nearest' });
}

/** @param {HTMLElement} part */
export function clearFailures(part) {
  for (const said of part.querySelectorAll(SAID)) said.remove();
  for (const control of part.querySelectorAll('[aria-invalid="true"]'))
    control.removeAttribute('aria-invalid');
}
