// Drives the built host (scripts/build) with real local services, all in temporary directories.
import { symlink } from 'node:fs/promises';
import { App } from './app.js';
import { onCleanup, temporaryDirectory } from './cleanup.js';
import { HOST_PROGRAM, homeEnvironment } from './host.js';
import { launchServices, signUp } from './services.js';

export { onCleanup, temporaryDirectory } from './cleanup.js';
export { launchServices, signIn, signUp } from './services.js';
export { waitUntil } from './wait.js';

const SESSION_KEY = 'lumaquill_supabase_session_v1';
const FAKE_CAMERA = '--use-fake-device-for-media-stream';

/**
 * Opens the app on a fresh profile. All of it is removed when the test ends, and an uncaught error in the
 * page fails the test.
 *
 *     const { services, user } = await launchApp(t, { role: 'teacher' });
 *     const student = await launchApp(t, { services, user: await signUp(services, { teacher: user }) });
 *
 * @param {import('./cleanup.js').Scope} t
 * @param {object} [options]
 * @param {string} [options.role] starts signed in as a new account with this role; see `app.user`
 * @param {object} [options.user] starts signed in as an account from `signUp` or `signIn`
 * @param {object | false} [options.services] those of another app or of `launchServices`, or none at all
 * @param {Date | string | number} [options.now] where the page's clock starts
 * @param {Record<string, string>} [options.storage] what localStorage holds at the first start
 * @param {boolean} [options.fakeCamera] a camera and a microphone with a test signal
 * @param {NodeJS.ProcessEnv} [options.env] more variables for the host, such as TZ or SSL_CERT_FILE
 * @param {string} [options.program] another program built on the shell
 */
export async function launchApp(t, options = {}) {
  const { role, now, fakeCamera, env, program = HOST_PROGRAM } = options;
  const services = options.services ?? (await launchServices(t));
  const user = options.user ?? (role && (await signUp(services, { role })));

  const environment = { ...homeEnvironment(temporaryDirectory(t)), ...env };
  if (fakeCamera) environment.QTWEBENGINE_CHROMIUM_FLAGS += ` ${FAKE_CAMERA}`;
  if (services) {
    await symlink(services.dataDirectory, `${environment.XDG_DATA_HOME}/Lumaquill/services`);
  }

  const app = new App({ program, environment, services, user });
  onCleanup(t, async () => {
    await app.kill();
    app.assertNoErrors();
  });
  const session = user ? { [SESSION_KEY]: JSON.stringify(user.session) } : {};
  await app.start({ now, storage: { ...session, ...options.storage } });
  return app;
}
