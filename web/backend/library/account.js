import { createQueue } from '../../lib/async.js';
import { randomEventId, sha256Hex } from '../../lib/ids.js';
import { deepClone } from '../../lib/values.js';
import { accountChanged } from './failures.js';
import { BOOK, largePrefixOf } from './record-ids.js';
import { createService } from './service.js';
import { storageKey } from './store.js';

/** @import { Book, Changes, OutboxEntry, RequestEntry, StoredRecord, Surroundings } from './types.js' */

let entriesMade = 0;

/**
 * All that the library holds in memory for one sign-in. Work that is under way keeps hold of its own
 * account, so once that has been closed the work ends without ever touching the next one.
 */
export class Account {
  systemBookId = '';
  loaded = false;

  #closed = false;
  #enqueue = createQueue();
  /** @type {Map<string, StoredRecord>} */
  #records = new Map();
  /** @type {Map<string, number>} The count of commits when each record last changed. */
  #changedAt = new Map();
  #commits = 0;
  #latestEntryTime = 0;

  /** @param {Surroundings} surroundings */
  constructor(surroundings) {
    this.surroundings = surroundings;
    this.store = surroundings.storage;
    this.now = surroundings.now;
    this.identity = surroundings.cloud.sessionIdentity();
    this.owner = this.identity.userId;
    this.service = createService(surroundings, this.identity, () => this.assertCurrent());
  }

  async load() {
    const records = await this.store.smallRecords(this.owner);
    this.systemBookId = await systemBookIdOf(this.owner);
    this.assertCurrent();
    for (const record of records) this.#records.set(record.id, record);
    const id = BOOK + this.systemBookId;
    if (!this.#records.has(id)) this.#records.set(id, this.#toStored({ id, data: this.#systemBook() }));
    this.loaded = true;
    return this;
  }

  close() {
    this.#closed = true;
  }

  isCurrent() {
    return !this.#closed && this.surroundings.cloud.isSessionIdentityCurrent(this.identity);
  }

  assertCurrent() {
    if (!this.isCurrent()) throw accountChanged();
  }

  nowIso() {
    return new Date(this.now()).toISOString();
  }

  /**
   * A copy of a small record's value, or null.
   * @param {string} id
   */
  value(id) {
    return deepClone(this.#records.get(id)?.data ?? null);
  }

  /** @param {string} prefix */
  values(prefix) {
    return deepClone(
      [...this.#records.values()].filter(({ id }) => id.startsWith(prefix)).map(({ data }) => data),
    );
  }

  /** @param {string} prefix */
  ids(prefix) {
    return [...this.#records.keys()].filter((id) => id.startsWith(prefix));
  }

  /** @param {string} id */
  pendingOperation(id) {
    return this.#records.get(id)?.pendingOperationId ?? null;
  }

  /** Returns the test that a record has not changed since now. */
  watchChanges() {
    const began = this.#commits;
    /** @param {string} id */
    return (id) => (this.#changedAt.get(id) ?? 0) <= began;
  }

  /**
   * Marks the start of a read. The test it returns tells whether the read's answer may replace a record:
   * not one that waits for a write, and not one that has changed since.
   */
  beginRead() {
    const isUnchanged = this.watchChanges();
    /** @param {string} id */
    return (id) => !this.pendingOperation(id) && isUnchanged(id);
  }

  /**
   * A note or a document. Call it within `inTurn`, so that no write overtakes the read.
   * @param {string} id
   */
  async largeRecord(id) {
    const record = this.#records.get(id) ?? (await this.store.record(storageKey(this.owner, id)));
    this.assertCurrent();
    if (record) this.#remember(record);
    return deepClone(record);
  }

  /** The undelivered writes, oldest first. */
  async outbox() {
    const entries = await this.store.entries(this.owner);
    this.assertCurrent();
    return entries.sort(
      (a, b) => a.createdAt - b.createdAt || a.sequence - b.sequence || a.id.localeCompare(b.id),
    );
  }

  /** @param {string} recordId */
  async entriesOf(recordId) {
    const entries = await this.outbox();
    return entries.flatMap((entry) => (!entry.kind && entry.recordId === recordId ? [entry] : []));
  }

  /**
   * The entry as it is stored now; undefined once it has left the outbox.
   * @template {OutboxEntry} Entry
   * @param {Entry} entry
   */
  async storedEntry(entry) {
    const stored = await this.store.entry(entry.key);
    this.assertCurrent();
    return /** @type {Entry | undefined} */ (stored);
  }

  /**
   * A place in the outbox. A clock that is set back must not put a write before an earlier one.
   * @param {string} id
   * @param {string} [keyPrefix]
   */
  placeFor(id, keyPrefix = '') {
    this.#latestEntryTime = Math.max(this.#latestEntryTime, this.now());
    const key = storageKey(this.owner, keyPrefix + id);
    return { key, id, owner: this.owner, createdAt: this.#latestEntryTime, sequence: ++entriesMade };
  }

  /**
   * @param {Pick<RequestEntry, 'method' | 'path' | 'body'> & Partial<RequestEntry>} request
   * @returns {RequestEntry}
   */
  newEntry({ id = randomEventId(), body, ...request }) {
    return {
      recordId: null,
      ...request,
      ...this.placeFor(id),
      body: deepClone({ ...body, operation_id: id }),
    };
  }

  /** @param {RequestEntry} entry */
  send({ path, method, body }) {
    return this.service.request(path, { method, body });
  }

  /**
   * Local changes take turns, so that each works on what the one before left. The network is never
   * awaited within a turn.
   * @template T
   * @param {() => T | Promise<T>} work
   */
  inTurn(work) {
    return this.#enqueue(() => {
      this.assertCurrent();
      return work();
    });
  }

  /**
   * One transaction; memory follows only once it is on disk.
   * @param {Changes} changes
   */
  async commit({ records = [], entries = [], delivered = [] }) {
    this.assertCurrent();
    if (!records.length && !entries.length && !delivered.length) return;
    const stored = records.map((record) => this.#toStored(record));
    await this.store.commit({ records: stored, entries, delivered });
    this.assertCurrent();
    this.#commits += 1;
    for (const record of stored) {
      this.#changedAt.set(record.id, this.#commits);
      if (record.data === null) this.#records.delete(record.id);
      else this.#remember(record);
    }
  }

  /**
   * Caches what a read brought, where that differs and `mayReplace` allows.
   * @param {{ id: string, data: unknown }[]} records
   * @param {(id: string) => boolean} mayReplace
   */
  cache(records, mayReplace) {
    /** @param {{ id: string, data: unknown }} record */
    const differs = ({ id, data }) => JSON.stringify(this.#records.get(id)?.data) !== JSON.stringify(data);
    return this.inTurn(() =>
      this.commit({ records: records.filter((record) => mayReplace(record.id) && differs(record)) }),
    );
  }

  /**
   * Of each kind of large record, only the one last used stays in memory.
   * @param {StoredRecord} record
   */
  #remember(record) {
    const large = largePrefixOf(record.id);
    if (large) for (const id of this.ids(large)) this.#records.delete(id);
    this.#records.set(record.id, record);
  }

  /**
   * @param {NonNullable<Changes['records']>[number]} change
   * @returns {StoredRecord}
   */
  #toStored({ id, data, pendingOperationId = null }) {
    const { owner } = this;
    return {
      key: storageKey(owner, id),
      id,
      owner,
      data: deepClone(data ?? null),
      pendingOperationId,
      savedAt: this.now(),
    };
  }

  /** @returns {Book} */
  #systemBook() {
    return {
      id: this.systemBookId,
      owner_id: this.owner,
      name: '收藏单词',
      is_system: true,
      is_default: false,
      deleted: false,
      created_at: new Date(0).toISOString(),
      storage: 'r2',
    };
  }
}

/**
 * Gives a module some memory of its own for each account, which goes when the account does.
 * @template T
 * @param {() => T} make
 * @returns {(account: Account) => T}
 */
export function perAccount(make) {
  /** @type {WeakMap<Account, T>} */
  const memories = new WeakMap();
  return (account) => {
    const memory = memories.get(account) ?? make();
    memories.set(account, memory);
    return memory;
  };
}

/**
 * Derived, so that the first favourite can be made before the service has ever been reached.
 * @param {string} owner
 */
async function systemBookIdOf(owner) {
  const hex = await sha256Hex(`lumaquill:personal-wordbook:default:${owner}`);
  return [
    hex.slice(0, 8),
    hex.slice(8, 12),
    `5${hex.slice(13, 16)}`,
    `8${hex.slice(17, 20)}`,
    hex.slice(20, 32),
  ].join('-');
}
