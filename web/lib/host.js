// The page's only way to the host. The shell injects its scripting object before any script runs.

const APP_SCHEME = 'lumaquill:';

/**
 * The system this build runs on, as the learner is told. What goes over the wire still says `windows`,
 * which is the name the services and the release folders know the desktop program by.
 */
export const DESKTOP_SYSTEM = 'Linux';

export function isDesktopClient() {
  return globalThis.location?.protocol === APP_SCHEME || '__LUMAQUILL_SHELL__' in globalThis;
}

/**
 * Runs a host command. The promise is rejected with the host's message as a bare string.
 * @param {string} command
 * @param {object} [args]
 * @returns {Promise<any>}
 */
export function invoke(command, args = {}) {
  return __LUMAQUILL_SHELL__.invoke(command, args);
}

/**
 * Resolves, once the host is sending the event, with the function that stops it.
 * @param {string} event
 * @param {(event: { payload: any }) => void} handler
 */
export function listen(event, handler) {
  return __LUMAQUILL_SHELL__.listen(event, handler);
}

export function currentWindow() {
  return __LUMAQUILL_SHELL__.window;
}

/** @returns {Pick<ShellScriptingObject, 'updater' | 'notification'>} */
export function shellPlugins() {
  return globalThis.__LUMAQUILL_SHELL__ ?? {};
}
