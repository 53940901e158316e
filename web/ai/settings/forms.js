// What the two settings pages do with their forms.
import { findAll } from '../../lib/dom.js';

/**
 * @param {HTMLFormElement} form
 * @param {string} name
 */
export function isChecked(form, name) {
  const field = form.elements.namedItem(name);
  return field instanceof HTMLInputElement && field.checked;
}

/**
 * Keeps a form's buttons from being pressed until `work` has ended.
 * @param {HTMLFormElement} form
 * @param {() => Promise<unknown>} work
 */
export async function whileSaving(form, work) {
  const buttons = findAll(form, 'button:enabled');
  const focused = buttons.find((control) => control === document.activeElement);
  for (const control of buttons) control.toggleAttribute('disabled', true);
  try {
    await work();
  } finally {
    for (const control of buttons) control.removeAttribute('disabled');
    if (document.activeElement === document.body) focused?.focus();
  }
}
