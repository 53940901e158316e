import { requestResult } from '../../lib/indexed-db.js';

/** @import { Runtime } from './store.js' */

/** A shorter queue is stored inside the runtime. */
const MIN_PAGED_ITEMS = 64;
/** Small enough that the page an answer adds to costs little to rewrite. */
const ITEMS_PER_PAGE = 32;

/** @param {string} ownerId */
const queueKeys = (ownerId) => ({
  meta: `study-queue-meta:${ownerId}`,
  /** @param {number} page */
  page: (page) => `study-queue:${ownerId}:${page}`,
});

/**
 * Deletes the stored queue of an account, and returns what its meta row said.
 * @param {IDBObjectStore} store
 * @param {string} ownerId
 */
export async function deleteQueue(store, ownerId) {
  const keys = queueKeys(ownerId);
  const meta = await requestResult(store.get(keys.meta), '学习内容缓存读取失败');
  for (let page = 0; page * ITEMS_PER_PAGE < (meta?.count ?? 0); page++) store.delete(keys.page(page));
  store.delete(keys.meta);
  return meta;
}

/**
 * Keeps a long session queue out of the runtime row. An answer adds a question or two to the queue and moves
 * its cursor, but the runtime is written whole with every answer; so the queue's items are kept in pages, in
 * the order in which they were first written and never changed, and the runtime holds only their order. An
 * answer then rewrites the last page alone.
 */
export function createSessionQueue() {
  /**
   * What this page last wrote or read; the meta row says how much of it is on disk.
   * @type {{ ownerId: string, sessionId: string, version: string, items: QueueItem[],
   *   positions: Map<string, number> } | null}
   */
  let known = null;

  /**
   * Writes the pages that the queue has added to, and returns the runtime that refers to them.
   * @param {IDBObjectStore} store
   * @param {string} ownerId
   * @param {Runtime} runtime
   * @returns {Promise<Runtime>}
   */
  async function detach(store, ownerId, runtime) {
    const keys = queueKeys(ownerId);
    const session = runtime.study?.session;
    const queue = session?.queue ?? [];
    if (!session?.sessionId || queue.length < MIN_PAGED_ITEMS) {
      await deleteQueue(store, ownerId);
      return runtime;
    }

    // Read in this transaction: another page may have written its own queue, or our last write may have failed.
    const meta = await requestResult(store.get(keys.meta), '学习内容缓存读取失败');
    const { sessionId } = session;
    const continues =
      known?.ownerId === ownerId && known.sessionId === sessionId && known.version === meta?.version;
    if (!continues && meta) await deleteQueue(store, ownerId);
    const stored = continues && known ? known.items.slice(0, meta.count) : [];
    const version = continues
      ? meta.version
      : `${Date.now().toString(36)}-${Math.random().toString(36).slice(2)}`;

    const items = [...stored];
    const positions = new Map(items.map((item, position) => [item.itemId, position]));
    const order = queue.map((item) => {
      const position = positions.get(item.itemId);
      if (position !== undefined && sameFields(items[position], item)) return position;
      positions.set(item.itemId, items.length);
      return items.push(item) - 1;
    });

    const firstChanged = items.length > stored.length ? Math.floor(stored.length / ITEMS_PER_PAGE) : Infinity;
    for (let page = firstChanged; page * ITEMS_PER_PAGE < items.length; page++) {
      const pageItems = items.slice(page * ITEMS_PER_PAGE, (page + 1) * ITEMS_PER_PAGE);
      store.put({ ownerId: keys.page(page), contentOwnerId: ownerId, sessionId, version, items: pageItems });
    }
    if (items.length !== stored.length || !continues) {
      store.put({ ownerId: keys.meta, contentOwnerId: ownerId, sessionId, version, count: items.length });
    }
    known = { ownerId, sessionId, version, items, positions };

    const reference = { ...session, queue: [], queueReference: { version, order } };
    return { ...runtime, study: { ...runtime.study, session: reference } };
  }

  /**
   * Puts the queue back into a runtime that was just read. False when a page of it is missing or another's.
   * @param {IDBObjectStore} store
   * @param {string} ownerId
   * @param {Runtime | null} runtime
   * @returns {Promise<boolean>}
   */
  async function attach(store, ownerId, runtime) {
    const session = runtime?.study?.session;
    const reference = session?.queueReference;
    if (!session || !reference) return true;
    const keys = queueKeys(ownerId);
    const meta = await requestResult(store.get(keys.meta), '本地学习记录读取失败');
    const isOurs = (/** @type {any} */ row) =>
      row?.contentOwnerId === ownerId &&
      row.sessionId === session.sessionId &&
      row.version === reference.version;
    if (!isOurs(meta)) return false;

    const pageCount = Math.ceil(meta.count / ITEMS_PER_PAGE);
    const pages = await Promise.all(
      Array.from({ length: pageCount }, (_, page) =>
        requestResult(store.get(keys.page(page)), '本地学习记录读取失败'),
      ),
    );
    if (!pages.every(isOurs)) return false;
    /** @type {QueueItem[]} */
    const items = pages.flatMap((page) => page.items).slice(0, meta.count);
    if (reference.order.some((/** @type {number} */ position) => !items[position])) return false;

    session.queue = reference.order.map((/** @type {number} */ position) => items[position]);
    delete session.queueReference;
    const positions = new Map(items.map((item, position) => [item.itemId, position]));
    known = { ownerId, sessionId: session.sessionId, version: reference.version, items, positions };
    return true;
  }

  return { detach, attach };
}

/**
 * Queue items are flat and never changed once made; a new one may still reuse an id.
 * @param {QueueItem} stored
 * @param {QueueItem} item
 */
function sameFields(stored, item) {
  if (stored === item) return true;
  const names = Object.keys(item);
  return (
    names.length === Object.keys(stored).length &&
    names.every((name) => /** @type {any} */ (stored)[name] === /** @type {any} */ (item)[name])
  );
}
