import assert from 'node:assert/strict';
import { appendFile, readFile, stat } from 'node:fs/promises';
import { join } from 'node:path';
import { test } from 'node:test';

import { newIdentity } from '../../e2e/support/https-server.js';
import { startServices } from '../../services/process.js';
import { startSmtpSink } from '../../services/smtp-sink.js';

const RELAY = { user: 'relay-user', password: 'relay password 7Qz', sender: 'noreply@lumaquill.test' };

async function started(t, resource) {
  const started = await resource;
  t.after(() => started.stop());
  return started;
}

/** @param {string} text */
const linkIn = (text) => text.match(/https:\/\/\S+\/auth\/v1\/verify\?token=\w+/)?.[0] ?? '';

const askForAddress = (services, user, email) =>
  services.call('/auth/v1/user', { user, method: 'PUT', body: { email } });

async function waitUntil(condition) {
  while (!(await condition())) await new Promise((wake) => setTimeout(wake, 50));
}

test('a new address is confirmed through the link in the mail that the relay received', async (t) => {
  const services = await started(t, startServices());
  const sink = await started(t, startSmtpSink(RELAY));
  const said = await services.setMailRelay({ ...RELAY, url: sink.url });
  assert.match(said.stdout, /sent through smtp:\/\/127\.0\.0\.1/);
  const user = await services.createUser();

  await askForAddress(services, user, 'Lan.New@Example.com');
  const mail = await sink.next();
  assert.deepEqual(
    [mail.user, mail.from, mail.to],
    [RELAY.user, `<${RELAY.sender}>`, ['<lan.new@example.com>']],
  );
  assert.match(mail.data, /^From: noreply@lumaquill\.test\r\n/);
  assert.match(mail.data, /\r\nTo: lan\.new@example\.com\r\n/);
  assert.equal(
    linkIn(mail.data),
    linkIn(await readFile(join(services.dataDirectory, 'outbox', `${user.id}.eml`), 'utf8')),
  );

  const opened = await services.fetch(linkIn(mail.data).replace(/^https:\/\/[^/]+/, services.url));
  assert.equal(opened.status, 200);
  assert.match(await opened.text(), /邮箱已更换/);
  const session = await services.call('/auth/v1/token?grant_type=password', {
    body: { email: 'lan.new@example.com', password: user.password },
  });
  assert.equal(session.user.id, user.id);
  assert.doesNotMatch(services.log, new RegExp(RELAY.password));
});

test('a relay that hangs holds up no request, and one that is down leaves the mail in the outbox', async (t) => {
  const services = await started(t, startServices());
  const hung = await started(t, startSmtpSink({ ...RELAY, hang: true }));
  await services.setMailRelay({ ...RELAY, url: hung.url });
  const user = await services.createUser();

  await askForAddress(services, user, 'first@example.com');
  // The services are still waiting for the relay's greeting when the answer is already here.
  await waitUntil(() => hung.open.size === 1);
  assert.equal(hung.open.size, 1);

  const down = await startSmtpSink(RELAY);
  await down.stop();
  await services.setMailRelay({ ...RELAY, url: down.url });
  const other = await services.createUser();
  await askForAddress(services, other, 'second@example.com');
  await waitUntil(() => services.log.includes(`outbox/${other.id}.eml could not be sent`));
  assert.match(services.log, /Trying again in 1 min\n/);
  assert.doesNotMatch(services.log, new RegExp(RELAY.password));
  await stat(join(services.dataDirectory, 'outbox', `${other.id}.eml`));

  // Stopping is not held up by the relay that hangs.
  assert.equal(await services.kill('SIGTERM'), 0);
});

test('a relay that asks for TLS gets the mail only over TLS to a certificate that is trusted', async (t) => {
  const services = await started(t, startServices());
  const { identity, env } = newIdentity(t);
  const sink = await started(t, startSmtpSink({ ...RELAY, identity }));
  await services.setMailRelay({ ...RELAY, url: sink.url });
  const user = await services.createUser();

  await askForAddress(services, user, 'untrusted@example.com');
  await waitUntil(() => services.log.includes(`outbox/${user.id}.eml could not be sent`));
  assert.equal(sink.received.length, 0);

  await appendFile(services.trustedCertificates, await readFile(env.SSL_CERT_FILE));
  await askForAddress(services, user, 'trusted@example.com');
  assert.deepEqual((await sink.next()).to, ['<trusted@example.com>']);
});

test('a relay that is no SMTP address, or a sender that is no address, is refused', async (t) => {
  const services = await started(t, startServices());
  const cases = [
    { url: 'https://mail.example.com', says: /must be smtps/ },
    { url: 'smtps://user:secret@mail.example.com', says: /must be smtps/ },
    { url: 'smtps://mail.example.com', sender: 'not an address', says: /sender must be/ },
  ];
  for (const { url, sender = RELAY.sender, says } of cases) {
    await assert.rejects(services.setMailRelay({ ...RELAY, url, sender }), (error) => {
      assert.match(error.stderr, says);
      return true;
    });
  }
});
