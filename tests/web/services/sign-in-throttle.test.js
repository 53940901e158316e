import assert from 'node:assert/strict';
import { test } from 'node:test';

import { startServices } from '../../services/process.js';

const GUESSES_FOR_THE_ACCOUNT = 10;
const FAILURES_FROM_ONE_ADDRESS = 200;

test("a stranger's guesses shut out neither the owner's device nor a signed-in client", async (t) => {
  const services = await startServices();
  t.after(() => services.stop());
  const owner = await services.createUser();
  const reader = await services.createUser();

  /** A sign-in as the page makes it; the device key is a cookie, which the web view keeps. */
  const signIn = (email, password, cookie) =>
    services.fetch(`${services.url}/auth/v1/token?grant_type=password`, {
      method: 'POST',
      headers: {
        apikey: services.publishableKey,
        'content-type': 'application/json',
        ...(cookie && { cookie }),
      },
      body: JSON.stringify({ email, password }),
    });
  const ownersDevice = (await signIn(owner.email, owner.password)).headers.get('set-cookie')?.split(';')[0];
  assert.match(ownersDevice ?? '', /^lumaquill_device=[0-9a-f]{64}$/);

  let attacking = true;
  let served = 0;
  const readAndWrite = async () => {
    while (attacking) {
      const body = { p_terms_version: `v${served}`, p_privacy_version: '1', p_cross_border_consent: true };
      await services.call('/rest/v1/rpc/accept_legal_terms', { user: reader, body });
      await services.call('/rest/v1/profiles?select=id', { user: reader });
      served += 1;
    }
  };
  const client = readAndWrite();

  const statuses = new Set();
  for (let guess = 0; guess < GUESSES_FOR_THE_ACCOUNT; guess++) {
    statuses.add((await signIn(owner.email, `guess ${guess}`)).status);
  }
  for (let guess = GUESSES_FOR_THE_ACCOUNT; guess < FAILURES_FROM_ONE_ADDRESS; guess++) {
    statuses.add((await signIn(`made-up-${guess}@example.com`, 'guess')).status);
  }
  assert.deepEqual([...statuses], [400]);
  const readsDuringTheAttack = served;
  attacking = false;
  await client;
  assert.ok(readsDuringTheAttack > 0);

  // Past the bounds nothing else from this address is checked, not even the right password.
  assert.equal((await signIn(owner.email, owner.password)).status, 429);
  assert.equal((await signIn(reader.email, reader.password)).status, 429);
  const owners = await signIn(owner.email, owner.password, ownersDevice);
  assert.equal(owners.status, 200);
  assert.equal((await owners.json()).user.id, owner.id);
});
