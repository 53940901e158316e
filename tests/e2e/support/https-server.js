import { execFileSync } from 'node:child_process';
import { randomUUID } from 'node:crypto';
import { once } from 'node:events';
import { readFileSync } from 'node:fs';
import https from 'node:https';
import { text } from 'node:stream/consumers';
import { onCleanup, temporaryDirectory } from './cleanup.js';

const NEW_CERTIFICATE = 'req -x509 -newkey ec -pkeyopt ec_paramgen_curve:P-256 -nodes';

/** @typedef {{ url: string, headers: import('node:http').IncomingHttpHeaders, body: string }} Received */
/** @typedef {{ status?: number, headers?: object, body?: string }} Reply */

/**
 * A scripted HTTPS server on a loopback port. A program trusts it when it is started with `env`.
 * @param {import('./cleanup.js').Scope} t
 * @param {(request: Received) => Reply | Promise<Reply>} respond
 */
export async function launchHttpsServer(t, respond) {
  const { identity, env } = newIdentity(t);
  /** @type {Received[]} */
  const requests = [];
  const server = https.createServer(identity);
  server.on('request', async (request, response) => {
    const received = { url: request.url, headers: request.headers, body: await text(request) };
    requests.push(received);
    const { status = 200, headers, body } = await respond(received);
    response.writeHead(status, headers).end(body);
  });
  await once(server.listen(0, '127.0.0.1'), 'listening');
  onCleanup(t, () => server.close());
  return { url: `https://127.0.0.1:${server.address().port}`, requests, env };
}

/**
 * A key and a certificate for 127.0.0.1, and the variable that makes a program trust them.
 * @param {import('./cleanup.js').Scope} t
 */
export function newIdentity(t) {
  const directory = temporaryDirectory(t);
  const [key, certificate] = [`${directory}/key.pem`, `${directory}/certificate.pem`];
  // Each has a name of its own, because of two trusted certificates with one name only the first is tried.
  const names = ['-subj', `/CN=${randomUUID()}`, '-addext', 'subjectAltName=IP:127.0.0.1'];
  execFileSync('openssl', [...NEW_CERTIFICATE.split(' '), ...names, '-keyout', key, '-out', certificate], {
    stdio: 'pipe',
  });
  return {
    identity: { key: readFileSync(key), cert: readFileSync(certificate) },
    env: { SSL_CERT_FILE: certificate },
  };
}
