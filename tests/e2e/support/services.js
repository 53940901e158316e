import assert from 'node:assert/strict';
import { execFile } from 'node:child_process';
import { randomUUID } from 'node:crypto';
import { readFile } from 'node:fs/promises';
import https from 'node:https';
import { text } from 'node:stream/consumers';
import { promisify } from 'node:util';
import deployment from '../../../config/deployment.json' with { type: 'json' };
import { onCleanup, temporaryDirectory } from './cleanup.js';
import { BUILD } from './host.js';

const DEFAULT_ROLE = 'student';

/**
 * Local services with an empty database, until the test ends.
 * @param {import('./cleanup.js').Scope} t
 */
export async function launchServices(t) {
  const { startServices } = await import('../../services/process.js');
  const dataHome = temporaryDirectory(t);
  const services = await startServices({ dataHome });
  onCleanup(t, () => services.kill());
  return Object.assign(services, { dataHome });
}

/** Makes an account that has accepted the legal terms. Pass the result to `launchApp` as `user`. */
export async function signUp(services, account = {}) {
  const { role = DEFAULT_ROLE, displayName = '小澜', password = randomUUID() } = account;
  const email = account.email ?? `${role}-${randomUUID().slice(0, 8)}@example.com`;
  const session = await post(services, '/auth/v1/signup', {
    email,
    password,
    data: { display_name: displayName },
  });
  const consent = {
    p_terms_version: deployment.legal.termsVersion,
    p_privacy_version: deployment.legal.policyVersion,
    p_cross_border_consent: true,
  };
  await post(services, '/rest/v1/rpc/accept_legal_terms', consent, session);
  if (role !== DEFAULT_ROLE) {
    const env = { ...process.env, XDG_DATA_HOME: services.dataHome };
    await promisify(execFile)(`${BUILD}/install/lumaquill-services`, ['set-role', email, role], { env });
  }
  return { id: session.user.id, email, password, displayName, role, session };
}

/** The same account with a session of its own, as on a second device. */
export async function signIn(services, user) {
  const { email, password } = user;
  return {
    ...user,
    session: await post(services, '/auth/v1/token?grant_type=password', { email, password }),
  };
}

async function post(services, path, body, session) {
  const ca = await readFile(`${services.dataHome}/Lumaquill/services/certificate.pem`);
  const headers = {
    apikey: deployment.publishableKey,
    'Content-Type': 'application/json',
    ...(session && { Authorization: `Bearer ${session.access_token}` }),
  };
  const response = await new Promise((resolve, reject) => {
    const options = {
      host: '127.0.0.1',
      port: services.port,
      method: 'POST',
      path,
      headers,
      ca,
      agent: false,
    };
    https.request(options, resolve).on('error', reject).end(JSON.stringify(body));
  });
  const answer = await text(response);
  assert.ok(response.statusCode < 300, `POST ${path}: ${response.statusCode} ${answer}`);
  return answer && JSON.parse(answer);
}
