import { delegate } from '../lib/delegate.js';
import { currentWindow, isDesktopClient } from '../lib/host.js';

/** @type {Record<string, () => Promise<void>>} */
const WINDOW_ACTIONS = {
  minimize: () => currentWindow().minimize(),
  'toggle-maximize': () => currentWindow().toggleMaximize(),
  close: () => currentWindow().close(),
};

/**
 * The window has no frame, so the page draws its buttons.
 * @param {App} app
 */
export function installTitleBar(app) {
  const titleBar = document.getElementById('desktopWindowTitlebar');
  if (!titleBar || !isDesktopClient()) return;
  document.documentElement.classList.add('desktop-client');
  titleBar.hidden = false;
  app.dispatch.click.add('title-bar', delegate({ '[data-desktop-window-action]': runWindowAction }));
}

/**
 * @param {HTMLElement} control
 * @param {Event} event
 */
async function runWindowAction(control, event) {
  event.preventDefault();
  try {
    await WINDOW_ACTIONS[control.dataset.desktopWindowAction ?? '']();
  } catch (error) {
    console.error('Window action failed', error);
  }
}
