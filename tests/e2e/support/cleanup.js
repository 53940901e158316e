import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';

/** @typedef {Pick<import('node:test').TestContext, 'after'>} Scope a test, or anything with its `after` */

/** @type {WeakMap<Scope, (() => unknown)[]>} */
const stacks = new WeakMap();

/**
 * Like `t.after`, but the last step added runs first, and one that fails does not skip the others.
 * @param {Scope} t
 * @param {() => unknown} step
 */
export function onCleanup(t, step) {
  if (!stacks.has(t)) {
    stacks.set(t, []);
    t.after(() => unwind(stacks.get(t)));
  }
  stacks.get(t).push(step);
}

async function unwind(steps) {
  try {
    await steps.pop()?.();
  } finally {
    if (steps.length) await unwind(steps);
  }
}

/**
 * Its path is short enough to hold a socket.
 * @param {Scope} t
 */
export function temporaryDirectory(t) {
  const directory = mkdtempSync(path.join(tmpdir(), 'lq-'));
  onCleanup(t, () => rmSync(directory, { recursive: true, force: true, maxRetries: 10 }));
  return directory;
}
