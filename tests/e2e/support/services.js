import deployment from '../../../config/deployment.json' with { type: 'json' };
import { startServices } from '../../services/process.js';
import { onCleanup } from './cleanup.js';

/**
 * Local services with an empty database, until the test ends. See tests/services/process.js.
 * @param {import('./cleanup.js').Scope} t
 * @param {Parameters<typeof startServices>[0]} [options]
 */
export async function launchServices(t, options) {
  const services = await startServices(options);
  onCleanup(t, () => services.stop());
  return services;
}

/**
 * Makes an account that has accepted the legal terms, to pass to `launchApp` as `user`.
 * @param {object} [account] as for `services.createUser`: role, email, password, displayName, teacher
 */
export async function signUp(services, account) {
  const user = await services.createUser(account);
  const body = {
    p_terms_version: deployment.legal.termsVersion,
    p_privacy_version: deployment.legal.policyVersion,
    p_cross_border_consent: true,
  };
  await services.call('/rest/v1/rpc/accept_legal_terms', { user, body });
  return user;
}

/** The same account with a session of its own, as on a second device. */
export async function signIn(services, user) {
  const { email, password } = user;
  const session = await services.call('/auth/v1/token?grant_type=password', { body: { email, password } });
  return { ...user, session, token: session.access_token };
}
