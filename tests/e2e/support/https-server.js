import { execFileSync } from 'node:child_process';
import { once } from 'node:events';
import { readFileSync } from 'node:fs';
import https from 'node:https';
import { text } from 'node:stream/consumers';
import { onCleanup, temporaryDirectory } from './cleanup.js';

const NEW_CERTIFICATE = 'req -x509 -newkey ec -pkeyopt ec_paramgen_curve:P-256 -nodes -subj /CN=localhost';

/** @typedef {{ url: string, headers: import('node:http').IncomingHttpHeaders, body: string }} Received */

/**
 * A scripted HTTPS server on a loopback port. A program trusts it when it is started with `env`.
 * @param {import('./cleanup.js').Scope} t
 * @param {(request: Received) => { status?: number, headers?: object, body?: string }} respond
 */
export async function launchHttpsServer(t, respond) {
  const directory = temporaryDirectory(t);
  const [key, certificate] = [`${directory}/key.pem`, `${directory}/certificate.pem`];
  const names = ['-addext', 'subjectAltName=IP:127.0.0.1'];
  execFileSync('openssl', [...NEW_CERTIFICATE.split(' '), ...names, '-keyout', key, '-out', certificate], {
    stdio: 'pipe',
  });

  /** @type {Received[]} */
  const requests = [];
  const server = https.createServer({ key: readFileSync(key), cert: readFileSync(certificate) });
  server.on('request', async (request, response) => {
    const received = { url: request.url, headers: request.headers, body: await text(request) };
    requests.push(received);
    const { status = 200, headers, body } = respond(received);
    response.writeHead(status, headers).end(body);
  });
  await once(server.listen(0, '127.0.0.1'), 'listening');
  onCleanup(t, () => server.close());
  return { url: `https://127.0.0.1:${server.address().port}`, requests, env: { SSL_CERT_FILE: certificate } };
}
