// Targets: ready within 200 ms, under 50 MiB when idle, 1,000 small reads a second for 50 clients; under
// each attack a learner's read and write within 3 times their quiet time; and how many learners one process
// holds. The attacks reach only the loopback port, are bounded in count and time, and end by themselves.
import { randomUUID } from 'node:crypto';
import { readFile } from 'node:fs/promises';
import https from 'node:https';

import { startServices } from '../services/process.js';
import { ATTACKS, attackApart } from '../services/attacker.js';

const STARTS = 9;
const CLIENTS = 50;
const LOAD_SECONDS = 5;

const percentile = (values, share) => values.toSorted((a, b) => a - b)[Math.floor(values.length * share)];

async function millisecondsOf(action) {
  const began = performance.now();
  await action();
  return performance.now() - began;
}

async function statusOf({ pid }, name) {
  const status = await readFile(`/proc/${pid}/status`, 'utf8');
  return Number(new RegExp(`${name}:\\s+(\\d+)`).exec(status)[1]);
}

async function residentMebibytes(services) {
  return ((await statusOf(services, 'VmRSS')) / 1024).toFixed(1);
}

/** A connection has a thread, so the services are idle again once they have no more threads than before. */
async function untilThreadsAre(services, count) {
  const deadline = performance.now() + 10_000;
  while ((await statusOf(services, 'Threads')) > count && performance.now() < deadline) {
    await new Promise((resolve) => setTimeout(resolve, 20));
  }
}

async function measureStarts(services) {
  const times = [];
  for (let start = 0; start < STARTS; start++) {
    await services.kill('SIGTERM');
    times.push(await millisecondsOf(() => services.restart()));
  }
  return percentile(times, 0.5);
}

/** Plain `https`, because the cost of a `fetch` would be most of what is measured. */
function profileReader(services, user, agents) {
  const agent = new https.Agent({ ca: services.certificate, keepAlive: true });
  agents.push(agent);
  const headers = { apikey: services.publishableKey, authorization: `Bearer ${user.token}` };
  const url = `${services.url}/rest/v1/profiles?select=id,display_name,role&id=eq.${user.id}`;
  return () =>
    new Promise((resolve) => {
      https
        .get(url, { agent, headers }, (answer) =>
          answer.resume().on('end', () => resolve(answer.statusCode === 200)),
        )
        .on('error', () => resolve(false));
    });
}

async function measureReads(services, agents) {
  const users = await Promise.all(Array.from({ length: CLIENTS }, () => services.createUser()));
  const times = [];
  let errors = 0;
  const end = performance.now() + LOAD_SECONDS * 1000;
  const keepReading = async (read) => {
    const readOnce = async () => (await read()) || errors++;
    while (performance.now() < end) times.push(await millisecondsOf(readOnce));
  };
  await Promise.all(users.map((user) => keepReading(profileReader(services, user, agents))));
  return { perSecond: Math.round(times.length / LOAD_SECONDS), slowest: percentile(times, 0.99), errors };
}

const ATTACK_SECONDS = 8;
const LEARNER_ANSWERS_PER_PEAK_HOUR = 200;
const CAPACITY_SECONDS = 5;
const CAPACITY_CLIENTS = [4, 8, 16, 32, 64, 128];
const GOOD_P95_MS = 200;

/** A signed-in client's calls: a page read, an answer upload and a day-counter write. */
function learnerCalls(services, user) {
  const agent = new https.Agent({ ca: services.certificate, keepAlive: true });
  const headers = {
    apikey: services.publishableKey,
    authorization: `Bearer ${user.token}`,
    'content-type': 'application/json',
    prefer: 'resolution=merge-duplicates',
  };
  const timed = (method, path, body) =>
    new Promise((resolve) => {
      const began = performance.now();
      const done = (ok) => resolve({ ok, ms: performance.now() - began });
      https
        .request(`${services.url}${path}`, { agent, method, headers }, (answer) =>
          answer.resume().on('end', () => done(answer.statusCode < 300)),
        )
        .on('error', () => done(false))
        .end(body && JSON.stringify(body));
    });
  const now = () => new Date().toISOString();
  return {
    read: () => timed('GET', `/rest/v1/profiles?select=id,display_name,role&id=eq.${user.id}`),
    answer: () =>
      timed('POST', '/rest/v1/learning_events', {
        event_id: randomUUID(),
        user_id: user.id,
        word_id: randomUUID(),
        mode: 'review',
        first_attempt_correct: true,
        created_at: now(),
        updated_at: now(),
      }),
    day: () =>
      timed('POST', '/rest/v1/rpc/apply_study_daily_increment', {
        p_batch_id: randomUUID(),
        p_study_date: now().slice(0, 10),
        p_delta: { total_actions: 1, correct_answers: 1, study_seconds: 6 },
      }),
    close: () => agent.destroy(),
  };
}

/** A learner's read and write, one after the other, for as long as `whileRunning` runs. */
async function learnerDuring(services, user, whileRunning) {
  const calls = learnerCalls(services, user);
  const reads = [];
  const writes = [];
  let errors = 0;
  let running = true;
  const measuring = (async () => {
    while (running) {
      for (const [times, call] of [
        [reads, calls.read],
        [writes, calls.answer],
      ]) {
        const { ok, ms } = await call();
        times.push(ms);
        if (!ok) errors++;
      }
    }
  })();
  await whileRunning();
  running = false;
  await measuring;
  calls.close();
  return { read: percentile(reads, 0.95), write: percentile(writes, 0.95), errors };
}

async function measureAttacks(services) {
  const [learner, greedy] = [await services.createUser(), await services.createUser()];
  const quiet = await learnerDuring(
    services,
    learner,
    () => new Promise((resolve) => setTimeout(resolve, 3000)),
  );
  console.log(
    `quiet: read ${quiet.read.toFixed(1)} ms, write ${quiet.write.toFixed(1)} ms at the 95th percentile`,
  );
  for (const name of ATTACKS) {
    const under = await learnerDuring(services, learner, () =>
      attackApart(services, name, { seconds: ATTACK_SECONDS, greedy, victim: learner }),
    );
    const times = (figure, still) => `${figure.toFixed(1)} ms (${(figure / still).toFixed(1)}×)`;
    console.log(
      `${name}: read ${times(under.read, quiet.read)}, write ${times(under.write, quiet.write)}, ${under.errors} errors`,
    );
  }
}

/** Closed loops of learners, each answering, counting the day and reading a page in turn. */
async function measureCapacity(services) {
  const users = await Promise.all(
    Array.from({ length: Math.max(...CAPACITY_CLIENTS) }, () => services.createUser()),
  );
  let best = null;
  for (const clients of CAPACITY_CLIENTS) {
    const times = [];
    let answers = 0;
    let errors = 0;
    const end = performance.now() + CAPACITY_SECONDS * 1000;
    await Promise.all(
      users.slice(0, clients).map(async (user) => {
        const calls = learnerCalls(services, user);
        while (performance.now() < end) {
          for (const call of [calls.answer, calls.day, calls.read]) {
            const { ok, ms } = await call();
            times.push(ms);
            if (!ok) errors++;
          }
          answers++;
        }
        calls.close();
      }),
    );
    const perSecond = answers / CAPACITY_SECONDS;
    const p95 = percentile(times, 0.95);
    console.log(
      `${clients} clients: ${perSecond.toFixed(0)} answers a second (each with its day and a read), 95% within ${p95.toFixed(0)} ms, ${errors} errors`,
    );
    if (p95 < GOOD_P95_MS && !errors && (!best || perSecond > best)) best = perSecond;
  }
  if (best) {
    const learners = Math.floor((best * 3600) / LEARNER_ANSWERS_PER_PEAK_HOUR);
    console.log(
      `holds: ${best.toFixed(0)} answers a second under ${GOOD_P95_MS} ms, that is ${learners} learners giving ${LEARNER_ANSWERS_PER_PEAK_HOUR} answers in a peak hour`,
    );
  }
}

let services;
const firstStart = await millisecondsOf(async () => (services = await startServices()));
try {
  console.log(`first start: ${firstStart.toFixed(0)} ms`);
  console.log(`later starts, median: ${(await measureStarts(services)).toFixed(0)} ms`);
  console.log(`idle: ${await residentMebibytes(services)} MiB`);
  const idleThreads = await statusOf(services, 'Threads');
  const agents = [];
  const { perSecond, slowest, errors } = await measureReads(services, agents);
  console.log(
    `${CLIENTS} clients: ${perSecond} reads a second, 99% within ${slowest.toFixed(0)} ms, ${errors} errors`,
  );
  console.log(`after the load, still connected: ${await residentMebibytes(services)} MiB`);
  for (const agent of agents) agent.destroy();
  await untilThreadsAre(services, idleThreads);
  console.log(`idle again: ${await residentMebibytes(services)} MiB`);
  await measureAttacks(services);
  await measureCapacity(services);
} finally {
  await services.stop();
}
