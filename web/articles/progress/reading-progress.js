// Which chapters a learner has marked as read: on this device at once, on the server when it can be reached.
import { shared } from '../../lib/async.js';
import { unique } from '../../lib/values.js';
import { allKeys } from './keys.js';
import { createProgressStore } from './store.js';

export { readingKey } from './keys.js';

/** @import { Cloud } from '../../backend/client/index.js' */
/** @import { ReadingDescriptor } from './keys.js' */
/** @import { ProgressRow } from './store.js' */
/** @typedef {Pick<ProgressRow, 'key' | 'completedAt' | 'pending'>} ReadingMark */

const MOST_ALIASES = 16;
const ROWS_PER_UPLOAD = 100;

/** @param {{ cloud: Cloud, indexedDB: IDBFactory | undefined, now?: () => number }} options */
export function create({ cloud, indexedDB, now = Date.now }) {
  const store = createProgressStore({ indexedDB, now });
  /** @type {Map<string, Promise<void>>} */
  const syncs = new Map();
  /** @type {WeakMap<ReadingDescriptor, string[]>} A chapter is opened twice in a row, and a book is long to digest. */
  const knownKeys = new WeakMap();
  let generation = 0;

  /**
   * The steps of one operation, which all fail once the account has changed.
   * @param {string} ownerId
   */
  function begin(ownerId) {
    const sessionIdentity = cloud.sessionIdentity();
    if (!ownerId || sessionIdentity.userId !== ownerId) throw new Error('请先登录当前账号');
    const begun = generation;
    function check() {
      if (begun === generation && cloud.isSessionIdentityCurrent(sessionIdentity)) return;
      throw new Error('账号已切换，请重新打开文章');
    }
    /** @type {<T>(work: Promise<T>) => Promise<T>} */
    const step = (work) => work.finally(check);
    /** @type {(key: string, change: (row: ProgressRow) => Partial<ProgressRow>) => Promise<ProgressRow>} */
    const update = (key, change) =>
      step(
        store.update(ownerId, key, (row) => {
          check();
          return change(row);
        }),
      );
    return { call: { sessionIdentity }, step, update };
  }

  /**
   * @param {string} ownerId
   * @param {ReadingDescriptor} descriptor
   * @param {{ localOnly?: boolean }} [options]
   */
  async function open(ownerId, descriptor, { localOnly = false } = {}) {
    const { call, step, update } = begin(ownerId);
    const keys = knownKeys.get(descriptor) ?? (await step(allKeys(descriptor)));
    knownKeys.set(descriptor, keys);
    const [key, ...others] = keys;

    const otherRows = await step(Promise.all(others.map((other) => store.get(ownerId, other))));
    const inherited = otherRows.find((row) => row?.completedAt)?.completedAt;
    const local = await update(key, (row) => ({
      aliases: unique([...row.aliases, ...others]).slice(-MOST_ALIASES),
      ...firstMark(row, inherited, true),
    }));
    if (local.completedAt || localOnly) return markOf(local);

    const remote = await step(cloud.getArticleReadingProgress([key, ...local.aliases], call).catch(() => []));
    const own = remote.find(({ reading_key }) => reading_key === key);
    const latest = await update(key, (row) => firstMark(row, (own ?? remote[0])?.completed_at, !own));
    await step(store.prune(ownerId));
    return markOf((await step(store.get(ownerId, key))) ?? latest);
  }

  /**
   * @param {string} ownerId
   * @param {string} key
   */
  async function complete(ownerId, key) {
    const { update } = begin(ownerId);
    if (!/^[0-9a-f]{64}$/.test(key)) throw new Error('章节标识无效');
    return markOf(await update(key, (row) => firstMark(row, new Date(now()).toISOString(), true)));
  }

  /** @param {string} ownerId */
  async function sync(ownerId) {
    const { call, step, update } = begin(ownerId);

    async function sendPending() {
      for (;;) {
        const waiting = (await step(store.list(ownerId))).filter((row) => row.pending && row.completedAt);
        const rows = waiting.slice(0, ROWS_PER_UPLOAD);
        if (rows.length === 0) return;
        await step(cloud.completeArticleReadingProgress(serverRows(rows), call));
        await Promise.all(rows.map(({ key }) => update(key, () => ({ pending: false }))));
      }
    }

    return shared(syncs, ownerId, async () => {
      await sendPending();
      await step(store.prune(ownerId));
      // Whoever made a mark meanwhile has joined this run instead of starting one.
      await sendPending();
    });
  }

  function reset() {
    generation += 1;
    syncs.clear();
    store.clearCache();
  }

  return { open, complete, sync, reset, clearOwner: store.clearOwner };
}

/**
 * A row keeps the mark that it got first.
 * @param {ProgressRow} row
 * @param {string | null | undefined} completedAt
 * @param {boolean} pending
 */
function firstMark(row, completedAt, pending) {
  return completedAt && !row.completedAt ? { completedAt, pending } : {};
}

/** @param {ProgressRow[]} rows */
function serverRows(rows) {
  const times = new Map(
    rows.flatMap(({ key, aliases, completedAt }) => [key, ...aliases].map((each) => [each, completedAt])),
  );
  return [...times].map(([key, time]) => ({ reading_key: key, completed_at: String(time) }));
}

/**
 * @param {ProgressRow} row
 * @returns {ReadingMark}
 */
function markOf({ key, completedAt, pending }) {
  return { key, completedAt, pending };
}
