import { find } from '../lib/dom.js';

/**
 * Disables a form's submit button under another label while its request runs.
 * @template T
 * @param {HTMLFormElement} form
 * @param {string} busyLabel
 * @param {() => Promise<T>} request
 */
export async function whileSubmitting(form, busyLabel, request) {
  const submit = find(form, '[type="submit"]');
  const label = submit.textContent;
  Object.assign(submit, { disabled: true, textContent: busyLabel });
  try {
    return await request();
  } finally {
    Object.assign(submit, { disabled: false, textContent: label });
  }
}
