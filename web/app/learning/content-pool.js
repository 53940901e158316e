import { requestResult } from '../../lib/indexed-db.js';

/** @import { Runtime } from './store.js' */

/** A smaller session is stored whole. */
const MIN_POOLED_ITEMS = 64;

/** @param {string} ownerId */
export const poolKeys = (ownerId) => ({
  items: `study-content:${ownerId}`,
  meta: `study-content-meta:${ownerId}`,
});

/** Keeps a large session's items in a row of their own, so that an answer does not rewrite the book. */
export function createContentPool() {
  /** @type {{ ownerId: string, sessionId: string, version: string, items: unknown[], text: string } | null} */
  let known = null;

  /**
   * Writes the pool when it has changed, and returns the runtime that refers to it.
   * @param {IDBObjectStore} store
   * @param {string} ownerId
   * @param {Runtime} runtime
   * @param {{ answering: boolean }} options an answer never changes an item, so its text is not compared
   * @returns {Promise<Runtime>}
   */
  async function detach(store, ownerId, runtime, { answering }) {
    const keys = poolKeys(ownerId);
    const session = runtime.study?.session;
    const items = session?.contentPool ?? [];
    if (!session?.sessionId || items.length < MIN_POOLED_ITEMS) {
      store.delete(keys.items);
      store.delete(keys.meta);
      return runtime;
    }

    // Read in this transaction: another page may have replaced the pool, or our last write may have failed.
    const meta = await requestResult(store.get(keys.meta), '学习内容缓存读取失败');
    const { sessionId } = session;
    const stored =
      known?.ownerId === ownerId && known.sessionId === sessionId && known.version === meta?.version;
    const text = stored && answering && sameItems(known?.items, items) ? known?.text : JSON.stringify(items);

    const unchanged = stored && text === known?.text;
    const version = unchanged
      ? meta.version
      : `${Date.now().toString(36)}-${Math.random().toString(36).slice(2)}`;
    if (!unchanged) {
      store.put({ ownerId: keys.items, contentOwnerId: ownerId, sessionId, version, items });
      store.put({ ownerId: keys.meta, contentOwnerId: ownerId, sessionId, version });
    }
    known = { ownerId, sessionId, version, items: [...items], text: text ?? '' };

    const reference = { ...session, contentPool: [], contentPoolReference: version };
    return { ...runtime, study: { ...runtime.study, session: reference } };
  }

  /**
   * Puts the pool back into a runtime that was just read. False when the row is missing or another's.
   * @param {IDBObjectStore} store
   * @param {string} ownerId
   * @param {Runtime | null} runtime
   * @returns {Promise<boolean>}
   */
  async function attach(store, ownerId, runtime) {
    const session = runtime?.study?.session;
    if (!session?.contentPoolReference) return true;
    const { sessionId, contentPoolReference: version } = session;
    const row = await requestResult(store.get(poolKeys(ownerId).items), '本地学习记录读取失败');
    if (row?.contentOwnerId !== ownerId || row.sessionId !== sessionId || row.version !== version)
      return false;
    session.contentPool = row.items;
    delete session.contentPoolReference;
    known = { ownerId, sessionId, version, items: [...row.items], text: JSON.stringify(row.items) };
    return true;
  }

  return { detach, attach };
}

/**
 * @param {unknown[] | undefined} before
 * @param {unknown[]} now
 */
function sameItems(before, now) {
  return before?.length === now.length && now.every((item, index) => item === before[index]);
}
