import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { readdir, rm, stat, truncate } from 'node:fs/promises';
import { join } from 'node:path';
import { test } from 'node:test';

import { SERVICES_PROGRAM, startServices } from '../../services/process.js';

async function started(t, options) {
  const services = await startServices(options);
  t.after(() => services.stop());
  return services;
}

test('every acknowledged write survives kill -9', async (t) => {
  const WRITERS = 8;
  const WRITES_BETWEEN_KILLS = 100;
  const services = await started(t);
  const user = await services.createUser();
  // Accepting a version again answers with the time of the first acceptance, if that was kept.
  const accept = async (version) => {
    const body = { p_terms_version: version, p_privacy_version: '1', p_cross_border_consent: true };
    return (await services.call('/rest/v1/rpc/accept_legal_terms', { user, body })).accepted_at;
  };

  const acknowledged = new Map();
  let sent = 0;
  for (let round = 1; round <= 3; round++) {
    const writeUntilKilled = async () => {
      for (;;) {
        const version = `v${sent++}`;
        acknowledged.set(version, await accept(version));
        if (acknowledged.size === round * WRITES_BETWEEN_KILLS) await services.kill();
      }
    };
    const endings = await Promise.allSettled(Array.from({ length: WRITERS }, writeUntilKilled));
    for (const { reason } of endings) assert.ok(reason instanceof TypeError, reason);
    await services.restart();
  }
  assert.ok(acknowledged.size >= 3 * WRITES_BETWEEN_KILLS);
  for (const [version, time] of acknowledged) assert.equal(await accept(version), time, version);
});

test('a signal stops the services cleanly, leaving private files and no secret in the log', async (t) => {
  const services = await started(t);
  const user = await services.createUser();
  await services.call('/auth/v1/user', { user, method: 'PUT', body: { email: 'new@example.com' } });
  const oversized = services.call('/rest/v1/profiles', { user, body: 'x'.repeat(9 << 20) });
  await assert.rejects(oversized, { status: 413 });

  assert.equal(await services.kill('SIGTERM'), 0);
  assert.equal(services.log, '');
  const names = await readdir(services.dataDirectory, { recursive: true });
  assert.ok(!names.includes('endpoint.json'));
  for (const name of ['.', ...names]) {
    assert.equal((await stat(join(services.dataDirectory, name))).mode & 0o077, 0, name);
  }
});

test('the command line says what it cannot do, and leaves a running copy alone', async (t) => {
  const services = await started(t);
  const elsewhere = join(services.dataHome, 'elsewhere');
  const cases = [
    { args: ['--help'], status: 0, says: /set-role EMAIL/ },
    { args: ['--port', '0'], status: 1, says: /already running/ },
    { args: ['--port', String(services.port)], home: elsewhere, status: 1, says: /in use/ },
    { args: ['--port', '70000'], status: 2, says: /--port takes/ },
    { args: ['--key', 'key.pem'], status: 2, says: /go together/ },
    { args: ['set-role', 'mei@example.com', 'emperor'], status: 2, says: /one of user/ },
    { args: ['set-role', 'mei@example.com', 'admin'], status: 1, says: /nobody has signed up/ },
  ];
  for (const { args, home = services.dataHome, status, says } of cases) {
    const run = spawnSync(SERVICES_PROGRAM, args, { env: { XDG_DATA_HOME: home }, encoding: 'utf8' });
    assert.equal(run.status, status, args.join(' '));
    assert.match(status === 0 ? run.stdout : run.stderr, says);
  }
  await stat(join(services.dataDirectory, 'endpoint.json'));
});

test("an operator's own certificate is served, and published without its key", async (t) => {
  const other = await started(t);
  const identity = join(other.dataDirectory, 'identity.pem');
  const services = await started(t, { args: ['--certificate', identity, '--key', identity] });
  assert.equal(services.certificate, other.certificate);
  assert.doesNotMatch(services.certificate, /PRIVATE KEY/);
  await services.createUser();
});

test('a database that was emptied or removed is refused, and the accounts in a restored copy are kept', async (t) => {
  const services = await started(t);
  const user = await services.createUser();
  await services.kill('SIGTERM');
  const database = join(services.dataDirectory, 'services.sqlite');
  const backup = `${database}.backup`;
  spawnSync('cp', ['-p', database, backup]);
  const start = () =>
    spawnSync(SERVICES_PROGRAM, ['--port', '0'], {
      env: { XDG_DATA_HOME: services.dataHome },
      encoding: 'utf8',
      // Started on the lost database, they would serve until stopped.
      timeout: 10_000,
    });

  for (const loseIt of [() => truncate(database, 0), () => rm(database)]) {
    await loseIt();
    await rm(`${database}-wal`, { force: true });
    const run = start();
    assert.equal(run.status, 1);
    assert.match(run.stderr, new RegExp(`${database}.* is missing or empty`));
    await assert.rejects(stat(join(services.dataDirectory, 'endpoint.json')));
    spawnSync('cp', ['-p', backup, database]);
  }
  await services.restart();
  await services.call('/auth/v1/user', { user });
});
