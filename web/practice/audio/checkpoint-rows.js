// The checkpoints on this device: two rows for each account, at most.
import { createQueue } from '../../lib/async.js';
import { databaseOpener, requestResult, transact } from '../../lib/indexed-db.js';

/**
 * @typedef {object} CheckpointRow
 * @property {string} key
 * @property {string} ownerId
 * @property {AudioKind} kind
 * @property {AudioCheckpoint} payload
 * @property {number} revision the server's revision that the payload is based on; 0 when there is none
 * @property {boolean} dirty the server has not taken it yet
 * @property {boolean} conflicted the server has refused its revision
 * @property {number} marker rises with every save
 */

/** @type {AudioKind[]} */
export const KINDS = ['listening', 'dictation'];
const STORE = 'sessions';
const FAILED = '训练进度保存失败';

/** @type {(ownerId: string, kind: AudioKind) => string} */
export const rowKey = (ownerId, kind) => `${ownerId}:${kind}`;

/**
 * Operations run strictly one after another.
 * @param {IDBFactory | undefined} indexedDB
 */
export function createCheckpointRows(indexedDB) {
  const inTurn = createQueue();
  const open = databaseOpener({
    indexedDB,
    name: 'lumaquill-audio-training-v1',
    version: 1,
    upgrade: (database) => database.createObjectStore(STORE, { keyPath: 'key' }),
    messages: { missing: '当前设备无法保存训练进度', failed: FAILED, blocked: FAILED },
  });
  /** @type {Map<string, CheckpointRow>} Of the rows that wait for their turn only the latest is written. */
  const waiting = new Map();

  /** @type {<T>(mode: IDBTransactionMode, work: (store: IDBObjectStore) => T | Promise<T>) => Promise<T>} */
  const withStore = async (mode, work) =>
    transact(await open(), STORE, mode, (transaction) => work(transaction.objectStore(STORE)), {
      failed: FAILED,
    });

  return {
    /**
     * @param {string} ownerId
     * @returns {Promise<CheckpointRow[]>}
     */
    async read(ownerId) {
      /** @param {IDBObjectStore} store */
      const both = (store) =>
        Promise.all(KINDS.map((kind) => requestResult(store.get(rowKey(ownerId, kind)))));
      return (await inTurn(() => withStore('readonly', both))).filter(Boolean);
    },
    /** @param {CheckpointRow} row */
    write(row) {
      waiting.set(row.key, row);
      return inTurn(async () => {
        const latest = waiting.get(row.key);
        waiting.delete(row.key);
        if (latest) await withStore('readwrite', (store) => void store.put(latest));
      });
    },
    /** @param {string} ownerId */
    remove(ownerId) {
      /** @param {IDBObjectStore} store */
      const both = (store) => KINDS.forEach((kind) => store.delete(rowKey(ownerId, kind)));
      return inTurn(() => withStore('readwrite', both));
    },
    settled: () => inTurn(() => {}),
  };
}
