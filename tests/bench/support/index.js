// Measuring against an empty window of the same engine, in the same run, so that a figure says something
// about the program rather than about the machine.
import { readdirSync, readFileSync } from 'node:fs';
import { onCleanup, temporaryDirectory, waitUntil } from '../../e2e/support/index.js';
import { BUILD, homeEnvironment, HostProcess } from '../../e2e/support/host.js';

export const EMPTY_WINDOW = `${BUILD}/release/tests/programs/empty-window`;
const KIB_PER_MIB = 1024;

/**
 * Gives `measure` what `launchApp` expects of a test, and cleans up after it.
 * @template T
 * @param {(t: import('../../e2e/support/cleanup.js').Scope) => Promise<T>} measure
 */
export async function scoped(measure) {
  const hooks = [];
  try {
    return await measure({ after: (hook) => hooks.push(hook) });
  } finally {
    for (const hook of hooks) await hook();
  }
}

/**
 * Starts a program, and measures the time to its page's first paint and the memory it holds then.
 * @param {string} program
 * @param {NodeJS.ProcessEnv} [environment] such as `app.environment` after `app.quit()`; by default a new home
 */
export function measureStart(program, environment) {
  return scoped(async (t) => {
    const env = environment ?? homeEnvironment(temporaryDirectory(t));
    const started = Date.now();
    const host = new HostProcess(program, env);
    onCleanup(t, () => host.stop('SIGTERM'));
    const page = await host.connect();
    const readPaint = () => performance.timeOrigin + performance.getEntriesByType('paint')[0]?.startTime;
    // The first document may be replaced while it is being asked.
    const painted = await waitUntil(() => page.evaluate(readPaint).catch(() => null), 'the first paint');
    return { firstPaintMs: painted - started, memoryMiB: memoryMiB(host.child.pid) };
  });
}

/** The medians of several starts of the empty window. */
export async function measureEmptyWindow(runs = 7) {
  const samples = [];
  while (samples.length < runs) samples.push(await measureStart(EMPTY_WINDOW));
  return medians(samples);
}

/**
 * The memory of a process and all its descendants, with shared pages counted in proportion.
 * @param {number} pid
 * @param {'Pss' | 'Anonymous'} [kind] the second is its own heap, whatever other programs share its libraries
 */
export function memoryMiB(pid, kind = 'Pss') {
  const sizes = readProcessFile(pid, 'smaps').matchAll(new RegExp(`^${kind}: +(\\d+) kB`, 'gm'));
  const own = [...sizes].reduce((sum, [, size]) => sum + Number(size), 0) / KIB_PER_MIB;
  return childrenOf(pid).reduce((sum, child) => sum + memoryMiB(child, kind), own);
}

function childrenOf(pid) {
  const parentLine = new RegExp(`^PPid:\\s+${pid}$`, 'm');
  return readdirSync('/proc').filter(
    (name) => /^\d+$/.test(name) && parentLine.test(readProcessFile(name, 'status')),
  );
}

/** Empty for a process that has ended meanwhile. */
function readProcessFile(pid, name) {
  try {
    return readFileSync(`/proc/${pid}/${name}`, 'utf8');
  } catch {
    return '';
  }
}

/** @param {number[]} values */
export function median(values) {
  return values.toSorted((left, right) => left - right)[Math.floor(values.length / 2)];
}

/** @param {Record<string, number>[]} samples */
export function medians(samples) {
  return Object.fromEntries(
    Object.keys(samples[0]).map((key) => [key, median(samples.map((each) => each[key]))]),
  );
}

/**
 * Prints one line. A missed target is said, and fails nothing.
 * @param {string} name
 * @param {number} value
 * @param {string} unit
 * @param {{ atMost?: number }} [target]
 */
export function printFigure(name, value, unit, { atMost } = {}) {
  const show = (number) => number.toFixed(Math.abs(number) < 10 ? 2 : 0);
  const verdict =
    atMost === undefined ? '' : `(at most ${show(atMost)}: ${value <= atMost ? 'met' : 'MISSED'})`;
  console.log(`${name.padEnd(56)}${show(value).padStart(9)} ${unit.padEnd(4)}${verdict}`.trimEnd());
}
