import { failure } from './failures.js';

/**
 * A read that callers share while it runs and for a while after it has succeeded.
 * @param {number} lifeMs
 */
export function createReusedRead(lifeMs) {
  /** @type {{ done: Promise<void>, endedAt: number | null } | null} */
  let latest = null;

  return {
    /**
     * @param {() => number} now
     * @param {() => Promise<void>} read
     */
    run(now, read) {
      const age = now() - (latest?.endedAt ?? now());
      if (latest && age >= 0 && age < lifeMs) return latest.done;

      /** @type {NonNullable<typeof latest>} */
      const started = { done: read(), endedAt: null };
      started.done.then(
        () => (started.endedAt = now()),
        () => latest === started && (latest = null),
      );
      latest = started;
      return started.done;
    },

    /** The next caller reads anew. */
    drop() {
      latest = null;
    },

    /** The next caller reads anew, unless a read is still running. */
    expire() {
      if (latest?.endedAt != null) latest = null;
    },

    /** Resolves when no read is running. */
    async settled() {
      await latest?.done.catch(() => {});
    },
  };
}

/**
 * Follows a cursor to the last page.
 * @param {(cursor: string | null) => Promise<{ cursor?: string | null }>} readPage
 */
export async function readEveryPage(readPage) {
  const seen = new Set();
  for (let { cursor } = await readPage(null); cursor; { cursor } = await readPage(cursor)) {
    if (seen.has(cursor)) throw failure('读取分页失败，请重试', 'SYNC_FAILED');
    seen.add(cursor);
  }
}
