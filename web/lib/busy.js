/**
 * Disables a button under another label while its work runs.
 * @template T
 * @param {HTMLElement} button
 * @param {string} busyLabel
 * @param {() => Promise<T>} work
 */
export async function whileBusy(button, busyLabel, work) {
  const label = [...button.childNodes];
  Object.assign(button, { disabled: true, textContent: busyLabel });
  try {
    return await work();
  } finally {
    Object.assign(button, { disabled: false }).replaceChildren(...label);
  }
}
