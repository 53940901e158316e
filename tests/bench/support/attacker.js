// One attack on the services' loopback port for a bounded time, run in a worker thread by services.bench.js.
import { randomUUID } from 'node:crypto';
import { isMainThread, parentPort, workerData } from 'node:worker_threads';

import { connect, firstStatus, strangerAddress } from '../../services/hostile.js';

const forSeconds = async (seconds, attack) => {
  const end = performance.now() + seconds * 1000;
  await Promise.all(
    Array.from({ length: attack.parallel }, async () => {
      while (performance.now() < end) await attack.once();
    }),
  );
};

/** The attacks, each with how many run side by side and what one of them does. */
function attacks(services, greedy, victim) {
  const key = services.publishableKey;
  const post = (path, authorization, length) =>
    `POST ${path} HTTP/1.1\r\nHost: localhost\r\napikey: ${key}\r\n${authorization}` +
    `Content-Type: application/json\r\nContent-Length: ${length}\r\nConnection: close\r\n\r\n`;
  const closing = (socket) =>
    new Promise((resolve) => (socket.destroyed ? resolve() : socket.once('close', resolve)));
  const bigBody = Buffer.alloc(8 << 20, ' ');
  const emptyRows = `[${Array(Math.floor((8 << 20) / 3))
    .fill('{}')
    .join(',')}]`;
  let sent = 0;
  const signIn = async (email) => {
    const socket = await connect(services, strangerAddress(sent++));
    if (!socket) return;
    const body = JSON.stringify({ email, password: 'wrong password' });
    const status = firstStatus(socket);
    socket.end(post('/auth/v1/token?grant_type=password', '', Buffer.byteLength(body)) + body);
    await status;
    await closing(socket);
  };
  return {
    'half-sent heads (1,000 connections)': {
      parallel: 1000,
      once: async () => {
        const socket = await connect(services, strangerAddress(sent++));
        if (!socket) return;
        socket.on('error', () => {});
        socket.write('GET /rest/v1/profiles HTTP/1.1\r\nHost: localhost\r\n');
        await closing(socket);
      },
    },
    'unauthenticated 8 MiB bodies (150 connections)': {
      parallel: 150,
      once: async () => {
        const socket = await connect(services, strangerAddress(sent++));
        if (!socket) return;
        const answered = firstStatus(socket);
        socket.write(post('/rest/v1/learning_events', '', bigBody.length));
        await answered;
        if (!socket.destroyed) socket.end(bigBody);
        await closing(socket);
      },
    },
    "another account's 8 MiB lists of empty rows (20 connections)": {
      parallel: 20,
      once: async () => {
        const socket = await connect(services);
        if (!socket) return;
        const answered = firstStatus(socket, 60_000);
        socket.end(
          post('/rest/v1/learning_events', `Authorization: Bearer ${greedy.token}\r\n`, emptyRows.length) +
            emptyRows,
        );
        await answered;
        await closing(socket);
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

if (!isMainThread) {
  const { name, seconds, greedy, victim, ...services } = workerData;
  await forSeconds(seconds, attacks(services, greedy, victim)[name]);
  parentPort.postMessage('done');
}
