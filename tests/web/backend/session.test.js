import assert from 'node:assert/strict';
import { test } from 'node:test';

import Client from '../../../web/backend/client/index.js';
import { memoryStorage } from '../support/device.js';
import { useServices } from './devices.js';

const signUp = useServices();
const REFRESH = /grant_type=refresh_token/;
const PROFILES = /GET \/rest\/v1\/profiles/;
const readProfiles = (cloud) => cloud.rest('profiles?select=id');
const TOKEN_LIFE_MS = 3_600_000;

test('only an HTTPS address on the project domain counts as configured', () => {
  const configured = (url, publishableKey = 'k'.repeat(21)) =>
    new Client({ url, publishableKey, projectDomain: 'example.com' }, { storage: memoryStorage() })
      .configured;
  assert.ok(configured('https://app.example.com//'));
  assert.ok(!configured('https://example.com', 'k'.repeat(20)));
  for (const url of ['http://example.com', 'https://badexample.com', 'https://example.com.test', '']) {
    assert.ok(!configured(url), url);
  }
});

test('sign-ins carry cookies only to a backend that knows devices by one', async () => {
  const sent = [];
  const fetch = async (_url, init) => {
    sent.push(init.credentials);
    return new Response('{"msg": "Invalid login credentials"}', { status: 400 });
  };
  for (const deviceCookie of [true, false]) {
    const config = {
      url: 'https://app.example.com',
      publishableKey: 'k'.repeat(21),
      projectDomain: 'example.com',
    };
    const cloud = new Client({ ...config, deviceCookie }, { storage: memoryStorage(), fetch });
    await assert.rejects(cloud.signIn('lan@example.com', 'password'), { status: 400 });
    await assert.rejects(cloud.signUp('lan@example.com', 'password'), { status: 400 });
  }
  // Another backend may answer any origin, and a browser refuses such an answer to a request with cookies.
  assert.deepEqual(sent, ['include', 'include', undefined, undefined]);
});

test('a session outlives a restart, and a sign-out ends it on the server too', async () => {
  const device = await signUp();
  const { email, password, id } = device.user;
  await assert.rejects(device.cloud.signIn(email, 'wrong password'), { status: 400 });
  const session = await device.cloud.signIn(email, password);
  device.restart();
  assert.equal((await device.cloud.profile()).id, id);

  await device.cloud.signOut();
  device.restart();
  await assert.rejects(readProfiles(device.cloud), { message: 'Not signed in' });
  device.cloud.saveSession(session);
  await assert.rejects(readProfiles(device.cloud), { code: 'AUTH_SESSION_EXPIRED' });
  assert.equal(device.cloud.session, null);
});

test('two calls on an expired token make one refresh, which keeps the identity', async () => {
  const device = await signUp();
  const { cloud, network } = device;
  const identity = cloud.sessionIdentity();
  device.clockAheadMs = TOKEN_LIFE_MS;
  await Promise.all([readProfiles(cloud), cloud.getUser()]);
  assert.equal(network.sent(REFRESH).length, 1);
  assert.notEqual(cloud.session.refresh_token, device.user.session.refresh_token);
  assert.ok(cloud.isSessionIdentityCurrent(identity));
});

test('a refresh that lands after sign-out and sign-in is dropped', async () => {
  const { cloud, network, user } = await signUp();
  const held = network.holdReply(REFRESH);
  const refreshing = cloud.refreshSession();
  await held.reached;
  await cloud.signOut();
  const session = await cloud.signIn(user.email, user.password);
  held.release();
  await assert.rejects(refreshing, { code: 'SESSION_CHANGED' });
  assert.equal(cloud.session, session);
  await readProfiles(cloud);
});

test('a refresh that gets no proper answer signs nobody out', async () => {
  const { cloud, network } = await signUp();
  network.dropReply(REFRESH);
  network.answer(REFRESH, {}, { status: 503 });
  network.intercept(REFRESH, () => new Response('<html>Sign in to the hotel network</html>'));
  for (let attempt = 0; attempt < 3; attempt += 1) await assert.rejects(cloud.refreshSession());
  await cloud.refreshSession();
  await readProfiles(cloud);
});

test('the retry rule waits out clock skew and refreshes at most once', async () => {
  for (const [message, times, expected] of [
    ['JWT expired', 1, { ok: true, refreshes: 1, delays: [] }],
    ['JWT expired', 2, { ok: false, refreshes: 1, delays: [] }],
    ['JWT issued at future', 1, { ok: true, refreshes: 0, delays: [1800] }],
    ['JWT issued at future', 2, { ok: true, refreshes: 1, delays: [1800, 1200] }],
    ['permission denied', 1, { ok: false, refreshes: 0, delays: [] }],
  ]) {
    const { cloud, network, delays } = await signUp();
    network.answer(PROFILES, { message }, { status: 401, times });
    const ok = await readProfiles(cloud).then(Boolean, () => false);
    assert.deepEqual(
      { ok, refreshes: network.sent(REFRESH).length, delays },
      expected,
      `${message} × ${times}`,
    );
    assert.ok(cloud.session);
  }
});

test('a token of somebody other than the stored user counts as signed out', async () => {
  const { cloud, user } = await signUp();
  cloud.saveSession({ ...user.session, user: { id: 'somebody-else' } });
  assert.equal(await cloud.profile(), null);
  await assert.rejects(cloud.membershipRpc('get_local_ai_access'), { message: '请先登录' });
});

test('the writes of a sync scope share one owner check for 30 seconds', async () => {
  const device = await signUp();
  const { cloud, network } = device;
  const syncScope = cloud.beginLearningSync();
  const write = () => cloud.learningWriteContext({ syncScope });
  const checks = () => network.sent(/GET \/auth\/v1\/user/).length;
  await Promise.all([write(), write()]);
  await write();
  assert.equal(checks(), 1);
  device.clockAheadMs = 30_000;
  await write();
  assert.equal(checks(), 2);
  cloud.endLearningSync(syncScope);
  await assert.rejects(write(), { code: 'SESSION_CHANGED' });
});
