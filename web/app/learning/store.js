// The learner's durable records on this device: one transactional IndexedDB store, keyed by account.
import { toMilliseconds } from '../../lib/dates.js';
import { databaseOpener, deleteByIndex, requestResult, transact } from '../../lib/indexed-db.js';
import { createContentPool, poolKeys } from './content-pool.js';
import { createSessionQueue, deleteQueue } from './session-queue.js';

/**
 * @typedef {Omit<AppState, 'progress' | 'activity' | 'pendingSync'>
 *   & { pendingSync: Omit<PendingSync, 'learningEvents'> }} Runtime
 *
 * @typedef {object} Records
 * @property {Record<string, ProgressRecord>} [progress]
 * @property {Record<string, DailyRecord>} [activity]
 * @property {LearningEvent[]} [outbox]
 * @property {Runtime | null} [runtime]
 * @property {number} [updatedAt]
 */

const RECORD_STORES = ['progress', 'daily', 'learning_outbox'];
const ALL_STORES = [...RECORD_STORES, 'runtime'];
const TRANSACTION_MESSAGES = { failed: '本地学习记录事务失败', aborted: '本地学习记录事务已取消' };
const READ_FAILED = '本地学习记录读取失败';
/** Progress is read in pages of this many records, so that a long history never makes one long task. */
const PROGRESS_PAGE = 1000;

/**
 * @param {object} options
 * @param {IDBFactory | undefined} options.indexedDB
 * @param {typeof IDBKeyRange} [options.keyRange] the factory's own
 */
export function create({ indexedDB, keyRange = globalThis.IDBKeyRange }) {
  const pool = createContentPool();
  const queue = createSessionQueue();
  const open = databaseOpener({
    indexedDB,
    name: 'lumaquill_learning_v1',
    version: 1,
    upgrade(database) {
      for (const name of RECORD_STORES) {
        database.createObjectStore(name, { keyPath: 'recordId' }).createIndex('ownerId', 'ownerId');
      }
      database.createObjectStore('runtime', { keyPath: 'ownerId' });
    },
    messages: {
      missing: '当前浏览器不支持 IndexedDB，无法安全保存学习记录',
      failed: '本地学习记录数据库打开失败',
      blocked: '本地学习记录正在被其他页面占用',
    },
  });

  /**
   * Every write is one transaction: `first`, then the given records.
   * @param {string} ownerId
   * @param {Records} records
   * @param {{ first?: (transaction: IDBTransaction) => unknown, answering?: boolean, failed?: string }} [options]
   */
  async function write(ownerId, records, { first, answering = false, failed } = {}) {
    assertOwner(ownerId, records);
    const { runtime, updatedAt = Date.now() } = records;
    /** @param {IDBTransaction} transaction */
    const work = async (transaction) => {
      await first?.(transaction);
      putRecords(transaction, ownerId, { ...records, updatedAt });
      if (!runtime) return;
      const store = transaction.objectStore('runtime');
      const pooled = await pool.detach(store, ownerId, runtime, { answering });
      store.put({ ownerId, value: await queue.detach(store, ownerId, pooled), updatedAt });
    };
    await transact(await open(), ALL_STORES, 'readwrite', work, failed ? { failed } : TRANSACTION_MESSAGES);
  }

  /**
   * Everything of the owner but the progress records, and how many of those there are.
   * @param {IDBTransaction} transaction
   * @param {string} ownerId
   */
  async function read(transaction, ownerId) {
    const runtimes = transaction.objectStore('runtime');
    const byOwner = (/** @type {string} */ name) => transaction.objectStore(name).index('ownerId');
    const [progressCount, daily, outbox, runtimeRow] = await Promise.all([
      requestResult(byOwner('progress').count(ownerId), READ_FAILED),
      requestResult(byOwner('daily').getAll(ownerId), READ_FAILED),
      requestResult(byOwner('learning_outbox').getAll(ownerId), READ_FAILED),
      requestResult(runtimes.get(ownerId), READ_FAILED),
    ]);
    /** @type {Runtime | null} */
    const runtime = runtimeRow?.value ?? null;
    // A session whose items are gone cannot go on, but it is only a plan: the records hold every answer.
    const sessionLost = !(
      (await queue.attach(runtimes, ownerId, runtime)) && (await pool.attach(runtimes, ownerId, runtime))
    );
    if (sessionLost && runtime) runtime.study = withoutSession(runtime.study);
    return {
      ownerId,
      progressCount,
      activity: /** @type {Record<string, DailyRecord>} */ (valuesBy(daily, 'day')),
      outbox: eventsInOrder(outbox).filter((event) => !event.user_id || event.user_id === ownerId),
      runtime,
      runtimeUpdatedAt: Number(runtimeRow?.updatedAt) || 0,
      sessionLost,
    };
  }

  /**
   * The owner's progress records, a page at a time, each page in a transaction of its own. An owner's
   * record ids share a prefix, so the pages follow the key; should they find fewer records than the owner
   * index counted, the index is read whole instead.
   * @param {IDBDatabase} database
   * @param {string} ownerId
   * @param {number} expected
   * @param {(page: Record<string, ProgressRecord>) => unknown} eachPage
   */
  async function readProgress(database, ownerId, expected, eachPage) {
    const prefix = `${encodeURIComponent(ownerId)}:`;
    /** @type {Record<string, ProgressRecord>} */
    const progress = {};
    let found = 0;
    let after = '';
    for (;;) {
      const range = after
        ? keyRange.bound(after, `${prefix}\uffff`, true)
        : keyRange.bound(prefix, `${prefix}\uffff`);
      const rows = await transact(
        database,
        'progress',
        'readonly',
        (transaction) => requestResult(transaction.objectStore('progress').getAll(range, PROGRESS_PAGE)),
        { failed: READ_FAILED },
      );
      /** @type {Record<string, ProgressRecord>} */
      const page = {};
      for (const row of rows) {
        if (row.ownerId !== ownerId) continue;
        page[row.key] = readable(row.value);
        found += 1;
      }
      await eachPage(page);
      for (const key in page) progress[key] = page[key];
      if (rows.length < PROGRESS_PAGE) break;
      after = rows.at(-1).recordId;
    }
    if (found >= expected) return progress;

    const rows = await transact(
      database,
      'progress',
      'readonly',
      (transaction) => requestResult(transaction.objectStore('progress').index('ownerId').getAll(ownerId)),
      { failed: READ_FAILED },
    );
    /** @type {Record<string, ProgressRecord>} */
    const page = {};
    for (const row of rows) page[row.key] = readable(row.value);
    await eachPage(page);
    return page;
  }

  return Object.freeze({
    /**
     * Everything the owner has. The progress records come after the rest, in pages, each given to `eachPage`
     * first, which may change it in place and may wait. Callers that must not see a write between the pages
     * read behind the write queue.
     * @param {string} ownerId
     * @param {{ eachPage?: (page: Record<string, ProgressRecord>) => unknown }} [options]
     */
    async hydrate(ownerId, { eachPage = () => {} } = {}) {
      assertOwner(ownerId, {});
      const database = await open();
      const work = (/** @type {IDBTransaction} */ transaction) => read(transaction, ownerId);
      const { progressCount, ...rest } = await transact(database, ALL_STORES, 'readonly', work, {
        failed: READ_FAILED,
      });
      return { ...rest, progress: await readProgress(database, ownerId, progressCount, eachPage) };
    },

    /** @type {(ownerId: string, records: Records) => Promise<void>} */
    mergeSnapshot: (ownerId, records) => write(ownerId, records),

    /** @type {(ownerId: string, records: Records) => Promise<void>} In place of all that the owner had. */
    replaceSnapshot: (ownerId, records) =>
      write(ownerId, records, { first: (transaction) => deleteOwner(transaction, ownerId) }),

    /** @type {(ownerId: string, runtime: Runtime, updatedAt?: number) => Promise<void>} */
    saveRuntime: (ownerId, runtime, updatedAt) => write(ownerId, { runtime, updatedAt }),

    /** @type {(ownerId: string, key: string, value: ProgressRecord) => Promise<void>} */
    saveProgress: (ownerId, key, value) => write(ownerId, { progress: { [key]: value } }),

    /** @type {(ownerId: string, day: string, value: DailyRecord) => Promise<void>} */
    saveDaily: (ownerId, day, value) => write(ownerId, { activity: { [day]: value } }),

    /** @type {(ownerId: string, key: string, value: ProgressRecord | null, runtime: Runtime) => Promise<void>} */
    repairProgress: (ownerId, key, value, runtime) =>
      write(
        ownerId,
        { progress: value ? { [key]: value } : {}, runtime },
        { first: (transaction) => transaction.objectStore('progress').delete(recordIdOf(ownerId, key)) },
      ),

    /**
     * An answer is stored whole or not at all.
     * @param {string} ownerId
     * @param {{ event: LearningEvent, progressKey: string, progress: ProgressRecord, dailyDate: string,
     *   daily: DailyRecord | null, runtime: Runtime, updatedAt: number }} answer
     */
    async commitLearningAnswer(ownerId, { event, progressKey, progress, dailyDate, daily, ...rest }) {
      if (!event?.event_id || !progressKey || !progress || !dailyDate || !daily || !rest.runtime) {
        throw new Error('本地学习事务缺少必要数据');
      }
      const records = {
        progress: { [progressKey]: progress },
        activity: { [dailyDate]: daily },
        outbox: [event],
      };
      await write(ownerId, { ...records, ...rest }, { answering: true });
    },

    /** @type {(ownerId: string, eventIds: string[], runtime?: Runtime, updatedAt?: number) => Promise<void>} */
    markOutboxSynced: (ownerId, eventIds, runtime, updatedAt) =>
      write(
        ownerId,
        { runtime, updatedAt },
        { first: (transaction) => deleteEvents(transaction, ownerId, eventIds) },
      ),

    /** @type {(ownerId: string) => Promise<void>} */
    clearOwner: (ownerId) =>
      write(
        ownerId,
        {},
        { first: (transaction) => deleteOwner(transaction, ownerId), failed: '本地学习记录清除失败' },
      ),
  });
}

/**
 * @param {string} ownerId
 * @param {Records} records
 */
function assertOwner(ownerId, { outbox = [], runtime }) {
  if (!ownerId) throw new Error('本地学习记录需要登录账号');
  /** @param {string | null | undefined} id */
  const isForeign = (id) => Boolean(id) && id !== ownerId;
  if (outbox.some((event) => isForeign(event.user_id))) throw new Error('学习记录与当前账号不匹配');
  if (isForeign(runtime?.cloudProfile?.id) || isForeign(runtime?.cloudOwnerId)) {
    throw new Error('运行状态与当前账号不匹配');
  }
}

/**
 * @param {string} ownerId
 * @param {string} key
 */
function recordIdOf(ownerId, key) {
  return `${encodeURIComponent(ownerId)}:${encodeURIComponent(key)}`;
}

/**
 * @param {IDBTransaction} transaction
 * @param {string} ownerId
 * @param {Records} records
 */
function putRecords(transaction, ownerId, { progress = {}, activity = {}, outbox = [], updatedAt }) {
  /** @type {(store: string, key: string, fields: object) => unknown} */
  const put = (store, key, fields) =>
    transaction.objectStore(store).put({ recordId: recordIdOf(ownerId, key), ownerId, ...fields });

  for (const [key, value] of Object.entries(progress)) put('progress', key, { key, value, updatedAt });
  for (const [day, value] of Object.entries(activity)) put('daily', day, { day, value, updatedAt });
  for (const value of outbox.filter((event) => event.event_id)) {
    const createdAt = toMilliseconds(value.created_at) || updatedAt;
    put('learning_outbox', value.event_id, { eventId: value.event_id, value, createdAt });
  }
}

/**
 * @param {IDBTransaction} transaction
 * @param {string} ownerId
 * @param {string[]} eventIds
 */
function deleteEvents(transaction, ownerId, eventIds) {
  for (const id of eventIds) transaction.objectStore('learning_outbox').delete(recordIdOf(ownerId, id));
}

/**
 * @param {IDBTransaction} transaction
 * @param {string} ownerId
 */
async function deleteOwner(transaction, ownerId) {
  for (const name of RECORD_STORES) await deleteByIndex(transaction.objectStore(name), 'ownerId', ownerId);
  for (const key of [ownerId, ...Object.values(poolKeys(ownerId))])
    transaction.objectStore('runtime').delete(key);
  await deleteQueue(transaction.objectStore('runtime'), ownerId);
}

/**
 * The next session is built afresh from the day's plan, which the day records keep.
 * @param {Runtime['study']} study
 * @returns {Runtime['study']}
 */
function withoutSession(study) {
  return {
    ...study,
    session: null,
    question: null,
    feedback: null,
    undo: null,
    phase: 'QUESTION',
    questionStartedAt: 0,
  };
}

/**
 * A record as the store gives it back is slow to read field by field, and a copy of its fields is not: every
 * walk through a long history reads them, so each record is copied once, as it is read.
 * @param {ProgressRecord} record
 * @returns {ProgressRecord}
 */
function readable(record) {
  return { ...record };
}

/**
 * @param {Record<string, any>[]} rows
 * @param {string} field
 */
function valuesBy(rows, field) {
  return Object.fromEntries(rows.map((row) => [row[field], row.value]));
}

/** @param {{ createdAt: number, eventId: string, value: LearningEvent }[]} rows */
function eventsInOrder(rows) {
  return rows
    .sort((a, b) => a.createdAt - b.createdAt || a.eventId.localeCompare(b.eventId))
    .map((row) => row.value);
}
