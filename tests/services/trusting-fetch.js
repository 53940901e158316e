import https from 'node:https';
import { Readable } from 'node:stream';

const STATUSES_WITHOUT_BODY = new Set([204, 205, 304]);

/**
 * A `fetch` that trusts one certificate and no other. Like the browser's, it fails with a TypeError when
 * there is no answer.
 * @param {string} certificate in PEM form
 * @returns {typeof fetch}
 */
export function trustingFetch(certificate) {
  const agent = new https.Agent({ ca: certificate, keepAlive: true });
  return async (input, init) => {
    const request = new Request(input, init);
    const body = request.body ? Buffer.from(await request.arrayBuffer()) : undefined;
    const { method, signal } = request;
    const headers = Object.fromEntries(request.headers);
    if (body) headers['content-length'] = String(body.length);
    return new Promise((resolve, reject) => {
      https
        .request(request.url, { agent, method, headers, signal }, (answer) => resolve(toResponse(answer)))
        .on('error', (cause) =>
          reject(signal.aborted ? signal.reason : new TypeError('Failed to fetch', { cause })),
        )
        .end(body);
    });
  };
}

/** @param {import('node:http').IncomingMessage} answer */
function toResponse(answer) {
  const { statusCode: status, statusMessage: statusText, headers } = answer;
  if (STATUSES_WITHOUT_BODY.has(status)) {
    answer.resume();
    return new Response(null, { status, statusText, headers });
  }
  return new Response(Readable.toWeb(answer), { status, statusText, headers });
}
