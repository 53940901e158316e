// Targets: ready within 200 ms, under 50 MiB when idle, 1,000 small reads a second for 50 clients.
import { readFile } from 'node:fs/promises';
import https from 'node:https';

import { startServices } from '../services/process.js';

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
} finally {
  await services.stop();
}
