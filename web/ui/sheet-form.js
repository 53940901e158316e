// A form in a sheet: its buttons and its messages stay in view while the fields scroll.
import { whileBusy } from '../lib/busy.js';
import { find, findAll } from '../lib/dom.js';
import { html, paint } from '../lib/html.js';
import { button } from './buttons.js';
import { notice } from './feedback.js';

/** @import { Content } from '../lib/html.js' */

/**
 * The `actions` of a sheet that holds the form.
 * @param {string} formId
 * @param {string} submitLabel
 * @param {...Content} otherButtons
 */
export function formActions(formId, submitLabel, ...otherButtons) {
  return html`
    <div class="sheet-error"></div>
    ${otherButtons}${button(submitLabel, { variant: 'primary', type: 'submit', attrs: { form: formId } })}
  `;
}

/**
 * @param {Element} form
 * @param {string} message empty to take the last one away
 */
export function showFormError(form, message) {
  paint(find(sheetOf(form), '.sheet-error'), message && notice(message, { tone: 'danger' }));
}

/**
 * Holds the form still while its request runs, so that what is saved is what is shown.
 * @template T
 * @param {HTMLFormElement} form
 * @param {string} busyLabel
 * @param {() => Promise<T>} request
 */
export async function whileFormWaits(form, busyLabel, request) {
  const submit = find(sheetOf(form), '[type="submit"]');
  const held = [
    form,
    ...findAll(sheetOf(form), ':scope > .actions > [data-action]:not([data-action="modal-close"])'),
  ];
  showFormError(form, '');
  held.forEach((element) => (element.inert = true));
  try {
    return await whileBusy(submit, busyLabel, request);
  } finally {
    held.forEach((element) => (element.inert = false));
    submit.focus();
  }
}

/** @param {Element} form */
function sheetOf(form) {
  return /** @type {HTMLElement} */ (form.closest('.sheet'));
}
