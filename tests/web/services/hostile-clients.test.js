// Hostile clients against the real services, while a signed-in learner goes on reading and writing. The
// strangers come from another loopback address, as they would from another machine.
import assert from 'node:assert/strict';
import { randomUUID } from 'node:crypto';
import { readFile } from 'node:fs/promises';
import https from 'node:https';
import net from 'node:net';
import { test } from 'node:test';

import { attackApart } from '../../services/attacker.js';
import { connect } from '../../services/hostile.js';
import { startServices } from '../../services/process.js';

const STRANGER_ADDRESS = '127.0.0.2';
const MEBIBYTE = 1 << 20;
// The services' own bound on strangers' connections from one address, with room for those on their way out.
const STRANGERS_PER_ADDRESS = 64;
const THREADS_LEAVING = 100;

async function started(t) {
  const services = await startServices();
  t.after(() => services.stop());
  return services;
}

async function statusOf({ pid }, name) {
  const status = await readFile(`/proc/${pid}/status`, 'utf8');
  return Number(new RegExp(`${name}:\\s+(\\d+)`).exec(status)[1]);
}

async function until(condition, what, milliseconds = 30_000) {
  const deadline = Date.now() + milliseconds;
  while (!(await condition())) {
    if (Date.now() > deadline) throw new Error(`Still waiting for ${what}`);
    await new Promise((resolve) => setTimeout(resolve, 20));
  }
}

/** The largest value of `read` while `work` runs. */
async function peakDuring(work, read) {
  let peak = await read();
  let running = true;
  const watching = (async () => {
    while (running) {
      peak = Math.max(peak, await read());
      await new Promise((resolve) => setTimeout(resolve, 10));
    }
  })();
  try {
    await work();
  } finally {
    running = false;
    await watching;
  }
  return peak;
}

/**
 * A learner's read and one-row write, on a connection kept from one call to the next or on a new one each
 * time, with the time of the slowest call.
 */
function learner(services, user) {
  const kept = new https.Agent({ ca: services.certificate, keepAlive: true });
  const fresh = new https.Agent({ ca: services.certificate, keepAlive: false });
  const headers = {
    apikey: services.publishableKey,
    authorization: `Bearer ${user.token}`,
    'content-type': 'application/json',
    prefer: 'resolution=merge-duplicates',
  };
  const call = (agent, method, path, body) =>
    new Promise((resolve) => {
      const began = performance.now();
      https
        .request(`${services.url}${path}`, { agent, method, headers }, (answer) =>
          answer
            .resume()
            .on('end', () => resolve({ status: answer.statusCode, ms: performance.now() - began })),
        )
        .on('error', (error) => resolve({ status: error.code, ms: performance.now() - began }))
        .end(body && JSON.stringify(body));
    });
  const row = () => ({ user_id: user.id, word_id: randomUUID(), word_key: 'harbour', mastery_stage: 'new' });
  return {
    async round() {
      const calls = [];
      for (const agent of [kept, fresh]) {
        calls.push(await call(agent, 'GET', `/rest/v1/profiles?select=id&id=eq.${user.id}`));
        calls.push(await call(agent, 'POST', '/rest/v1/user_word_progress', row()));
      }
      return calls;
    },
    close() {
      kept.destroy();
      fresh.destroy();
    },
  };
}

/** Keeps the learner reading and writing until `attack` has ended, and returns every call made. */
async function servedThroughout(services, user, attack) {
  const client = learner(services, user);
  const calls = [];
  let attacking = true;
  const serving = (async () => {
    do calls.push(...(await client.round()));
    while (attacking);
  })();
  try {
    await attack();
  } finally {
    attacking = false;
    await serving;
    client.close();
  }
  return calls;
}

function assertServed(calls) {
  assert.ok(calls.length >= 4);
  const failed = calls.filter(({ status }) => status !== 200 && status !== 201);
  assert.deepEqual(failed, [], `${failed.length} of ${calls.length} calls failed`);
}

test('a thousand silent, half-sent or unshaken connections neither shut the learner out nor stay', async (t) => {
  const ATTACKERS = 1000;
  const UNSHAKEN = 200;
  // Well short of the time after which a stranger's silent connection is closed anyway.
  const BOUND_WITHIN_MS = 7000;
  const services = await started(t);
  const user = await services.createUser();
  const idleThreads = await statusOf(services, 'Threads');
  const strangers = [];
  let closed = 0;

  const attack = async () => {
    for (let opened = 0; opened < ATTACKERS; opened += 50) {
      const wave = await Promise.all(Array.from({ length: 50 }, () => connect(services, STRANGER_ADDRESS)));
      for (const socket of wave.filter(Boolean)) {
        socket.on('error', () => {});
        socket.once('close', () => closed++);
        if (strangers.length % 2) socket.write('GET /rest/v1/profiles HTTP/1.1\r\nHost: localhost\r\n');
        strangers.push(socket);
      }
    }
    // These never begin the handshake.
    for (let opened = 0; opened < UNSHAKEN; opened++) {
      const socket = net.connect({ host: '127.0.0.1', port: services.port, localAddress: STRANGER_ADDRESS });
      socket.on('error', () => {});
      socket.once('close', () => closed++);
      strangers.push(socket);
    }
    const bound = idleThreads + STRANGERS_PER_ADDRESS + THREADS_LEAVING;
    const held = async () => (await statusOf(services, 'Threads')) <= bound;
    await until(held, `the services to keep no more than ${bound} threads`, BOUND_WITHIN_MS);
    await until(() => closed === strangers.length, 'the services to close every connection');
  };
  const calls = await servedThroughout(services, user, attack);

  assertServed(calls);
  assert.ok(strangers.length > STRANGERS_PER_ADDRESS);
});

// On a busy machine the services may close an attacker's connection before its handshake is over.
const asked = (status) => status !== null;

function assertMostAsked(statuses, count) {
  assert.equal(statuses.length, count);
  const askedCount = statuses.filter(asked).length;
  assert.ok(askedCount >= count / 2, `only ${askedCount} of ${count} attackers came to ask`);
}

test('bodies without a valid token are refused from the head, unread', async (t) => {
  const UPLOADS = 150;
  const services = await started(t);
  const user = await services.createUser();
  let statuses = [];
  const attack = async () =>
    (statuses = await attackApart(services, 'unauthenticated 8 MiB bodies (150 connections)', {
      times: UPLOADS,
    }));
  let calls = [];
  const peakKibibytes = await peakDuring(
    async () => (calls = await servedThroughout(services, user, attack)),
    () => statusOf(services, 'VmRSS'),
  );

  assertServed(calls);
  assertMostAsked(statuses, UPLOADS);
  assert.deepEqual(new Set(statuses.filter(asked)), new Set([401]));
  assert.ok(peakKibibytes < (200 * MEBIBYTE) / 1024, `${peakKibibytes} KiB resident`);
});

test("one account's huge lists of rows neither stall another's write nor fill the memory", async (t) => {
  const UPLOADS = 40;
  const SLOWEST_WRITE_MS = 5000;
  const services = await started(t);
  const [greedy, other] = [await services.createUser(), await services.createUser()];
  let statuses = [];
  const attack = async () =>
    (statuses = await attackApart(services, "another account's 8 MiB lists of empty rows (20 connections)", {
      times: UPLOADS,
      greedy,
    }));
  let calls = [];
  const peakKibibytes = await peakDuring(
    async () => (calls = await servedThroughout(services, other, attack)),
    () => statusOf(services, 'VmRSS'),
  );

  assertServed(calls);
  const slowest = Math.max(...calls.map(({ ms }) => ms));
  assert.ok(slowest < SLOWEST_WRITE_MS, `the slowest call took ${slowest.toFixed(0)} ms`);
  assertMostAsked(statuses, UPLOADS);
  assert.ok(
    statuses.filter(asked).every((status) => status === 413 || status === 503),
    statuses.join(),
  );
  assert.ok(peakKibibytes < (300 * MEBIBYTE) / 1024, `${peakKibibytes} KiB resident`);
});

/** Splits what came back on one connection into answers, reading a body only where the request was no HEAD. */
function answersOf(bytes, methods) {
  const answers = [];
  let at = 0;
  for (const method of methods) {
    const end = bytes.indexOf('\r\n\r\n', at);
    assert.ok(end > at, `no answer to the ${method} at byte ${at} of ${bytes.length}`);
    const head = bytes.subarray(at, end).toString('latin1');
    assert.match(head, /^HTTP\/1\.1 \d{3} /, `not an answer where a ${method}'s should begin`);
    const length = Number(/\r\ncontent-length: (\d+)/i.exec(head)?.[1] ?? 0);
    at = end + 4;
    const body = method === 'HEAD' ? Buffer.alloc(0) : bytes.subarray(at, at + length);
    at += body.length;
    answers.push({ status: Number(head.slice(9, 12)), length, body });
  }
  assert.equal(at, bytes.length, 'more bytes than the answers hold');
  return answers;
}

test('a HEAD is answered as its GET would be, without the body, and the connection goes on', async (t) => {
  const services = await started(t);
  const user = await services.createUser();
  const picture = Buffer.concat([Buffer.from([0xff, 0xd8, 0xff]), Buffer.alloc(900_000, 'picture')]);
  const upload = await services.fetch(`${services.url}/storage/v1/object/avatars/${user.id}/avatar.jpg`, {
    method: 'POST',
    headers: {
      apikey: services.publishableKey,
      authorization: `Bearer ${user.token}`,
      'content-type': 'image/jpeg',
    },
    body: picture,
  });
  assert.equal(upload.status, 200);
  const profile = `/rest/v1/profiles?select=id,display_name&id=eq.${user.id}`;
  const signedIn = `Authorization: Bearer ${user.token}\r\n`;
  const cases = [
    { path: profile, authorization: signedIn, status: 200 },
    { path: profile, authorization: '', status: 401 },
    { path: `/storage/v1/object/public/avatars/${user.id}/avatar.jpg`, authorization: '', status: 200 },
    { path: '/rest/v1/no_such_table', authorization: signedIn, status: 404 },
    { path: '/auth/v1/user', authorization: signedIn, status: 200 },
  ];
  const requests = cases.flatMap(({ path, authorization }) =>
    ['HEAD', 'GET'].map((method) => ({ method, path, authorization })),
  );
  const text = requests
    .map(
      ({ method, path, authorization }, index) =>
        `${method} ${path} HTTP/1.1\r\nHost: localhost\r\napikey: ${services.publishableKey}\r\n${authorization}` +
        `${index === requests.length - 1 ? 'Connection: close\r\n' : ''}\r\n`,
    )
    .join('');
  const received = [];

  const attack = async () => {
    const socket = await connect(services);
    socket.on('data', (bytes) => received.push(bytes));
    // The client says at once that it has nothing more to send, which must cost it no part of an answer.
    socket.end(text);
    await new Promise((resolve) => socket.once('close', resolve));
  };
  const calls = await servedThroughout(services, user, attack);

  assertServed(calls);
  const answers = answersOf(
    Buffer.concat(received),
    requests.map(({ method }) => method),
  );
  cases.forEach(({ path, status }, index) => {
    const [head, get] = answers.slice(2 * index, 2 * index + 2);
    assert.deepEqual([head.status, get.status], [status, status], path);
    assert.equal(head.length, get.body.length, `${path}: the HEAD's length is not the GET's`);
    assert.ok(get.body.length > 0, path);
  });
  assert.ok(picture.equals(answers[5].body));
});
