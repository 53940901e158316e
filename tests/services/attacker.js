// The attacks of hostile clients on the services' loopback port, for the tests and the bench. Each runs in a
// worker thread of its own, so that the attacker's work does not slow the client that is being measured.
import { randomUUID } from 'node:crypto';
import { isMainThread, parentPort, Worker, workerData } from 'node:worker_threads';

import { connect, firstStatus, strangerAddress } from './hostile.js';

const MEBIBYTE = 1 << 20;
const BODY_BYTES = 8 * MEBIBYTE;
// A stuck attack is ended all the same.
const GRACE_MS = 60_000;

/**
 * The attacks, each with how many run side by side and what one of them does, which resolves to the status
 * of the first answer: 0 for none, or null when the services closed the connection before it could ask.
 */
function attacks(services, greedy, victim) {
  const key = services.publishableKey;
  const post = (path, authorization, length) =>
    `POST ${path} HTTP/1.1\r\nHost: localhost\r\napikey: ${key}\r\n${authorization}` +
    `Content-Type: application/json\r\nContent-Length: ${length}\r\nConnection: close\r\n\r\n`;
  const closing = (socket) =>
    new Promise((resolve) => (socket.destroyed ? resolve() : socket.once('close', resolve)));
  // Made on first use, once for all.
  let spaces;
  let emptyRows;
  let sent = 0;
  const signIn = async (email) => {
    const socket = await connect(services, strangerAddress(sent++));
    if (!socket) return null;
    const body = JSON.stringify({ email, password: 'wrong password' });
    const status = firstStatus(socket);
    socket.end(post('/auth/v1/token?grant_type=password', '', Buffer.byteLength(body)) + body);
    await closing(socket);
    return status;
  };
  return {
    'half-sent heads (1,000 connections)': {
      parallel: 1000,
      once: async () => {
        const socket = await connect(services, strangerAddress(sent++));
        if (!socket) return null;
        socket.on('error', () => {});
        socket.write('GET /rest/v1/profiles HTTP/1.1\r\nHost: localhost\r\n');
        await closing(socket);
        return 0;
      },
    },
    'unauthenticated 8 MiB bodies (150 connections)': {
      parallel: 150,
      once: async () => {
        const index = sent++;
        const socket = await connect(services, strangerAddress(index));
        if (!socket) return null;
        // Half of them with a token that is none.
        const authorization = index % 2 ? 'Authorization: Bearer not-a-token\r\n' : '';
        // The answer comes before a byte of the body has been sent, which is then sent all the same.
        const answered = firstStatus(socket, 60_000);
        socket.write(post('/rest/v1/learning_events', authorization, BODY_BYTES));
        const status = await answered;
        if (!socket.destroyed) socket.end((spaces ??= Buffer.alloc(BODY_BYTES, ' ')));
        await closing(socket);
        return status;
      },
    },
    "another account's 8 MiB lists of empty rows (20 connections)": {
      parallel: 20,
      once: async () => {
        const socket = await connect(services);
        if (!socket) return null;
        const rows = (emptyRows ??= `[${Array(Math.floor(BODY_BYTES / 3))
          .fill('{}')
          .join(',')}]`);
        const answered = firstStatus(socket, 60_000);
        socket.end(
          post('/rest/v1/learning_events', `Authorization: Bearer ${greedy.token}\r\n`, rows.length) + rows,
        );
        const status = await answered;
        await closing(socket);
        return status;
      },
    },
    "a stranger's wrong passwords for one account (20 connections)": {
      parallel: 20,
      once: () => signIn(victim.email),
    },
    'wrong passwords for made-up addresses (20 connections)': {
      parallel: 20,
      once: () => signIn(`${randomUUID()}@example.com`),
    },
  };
}

export const ATTACKS = Object.keys(attacks({}, {}, {}));

/**
 * Makes an attack from a thread of its own, `times` in all or for `seconds`, and resolves to the statuses of
 * the answers. `greedy` is the attacker's own account and `victim` the one attacked.
 * @param {{port: number, certificate: string, publishableKey: string}} services
 * @param {string} name one of `ATTACKS`
 * @param {{times?: number, seconds?: number, greedy?: object, victim?: object}} how
 * @returns {Promise<number[]>}
 */
export function attackApart({ port, certificate, publishableKey }, name, how) {
  const workerData = { services: { port, certificate, publishableKey }, name, ...how };
  const worker = new Worker(new URL(import.meta.url), { workerData });
  const limit = (how.seconds ?? 0) * 1000 + GRACE_MS;
  const deadline = setTimeout(() => worker.terminate(), limit);
  return new Promise((resolve, reject) => {
    worker.once('message', resolve);
    worker.once('error', reject);
    worker.once(
      'exit',
      (code) => code && reject(new Error(`the attack "${name}" did not end within ${limit} ms`)),
    );
  }).finally(() => clearTimeout(deadline));
}

if (!isMainThread) {
  const { services, name, times = Infinity, seconds = Infinity, greedy, victim } = workerData;
  const attack = attacks(services, greedy, victim)[name];
  const end = performance.now() + seconds * 1000;
  const statuses = [];
  let started = 0;
  await Promise.all(
    Array.from({ length: Math.min(attack.parallel, times) }, async () => {
      while (started < times && performance.now() < end) {
        started++;
        statuses.push(await attack.once());
      }
    }),
  );
  parentPort.postMessage(statuses);
}
