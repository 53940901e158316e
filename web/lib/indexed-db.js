/**
 * Gives a function that opens a database once. A failed or closed connection is forgotten, so the next
 * call tries again.
 * @param {object} options
 * @param {IDBFactory | undefined} options.indexedDB
 * @param {string} options.name
 * @param {number} options.version
 * @param {(database: IDBDatabase, transaction: IDBTransaction) => void} options.upgrade
 * @param {{ missing: string, failed: string, blocked: string }} options.messages
 * @returns {() => Promise<IDBDatabase>}
 */
export function databaseOpener({ indexedDB, name, version, upgrade, messages }) {
  /** @type {Promise<IDBDatabase> | null} */
  let opening = null;

  /** @returns {Promise<IDBDatabase>} */
  const open = () =>
    new Promise((resolve, reject) => {
      if (!indexedDB) throw new Error(messages.missing);
      const request = indexedDB.open(name, version);
      request.onupgradeneeded = () =>
        upgrade(request.result, /** @type {IDBTransaction} */ (request.transaction));
      request.onerror = () => reject(new Error(messages.failed, { cause: request.error }));
      request.onblocked = () => {
        request.onsuccess = () => request.result.close();
        reject(new Error(messages.blocked));
      };
      request.onsuccess = () => {
        const database = request.result;
        database.onclose = database.onversionchange = () => {
          database.close();
          opening = null;
        };
        resolve(database);
      };
    });

  return () =>
    (opening ??= open().catch((error) => {
      opening = null;
      throw error;
    }));
}

/**
 * @template T
 * @param {IDBRequest<T>} request
 * @param {string} [message] replaces the engine's own, which becomes the cause
 * @returns {Promise<T>}
 */
export function requestResult(request, message) {
  return new Promise((resolve, reject) => {
    request.onsuccess = () => resolve(request.result);
    request.onerror = () => reject(message ? new Error(message, { cause: request.error }) : request.error);
  });
}

/**
 * Runs `work` in one transaction and resolves with its result once that has committed. If `work` throws,
 * nothing is written. It may await requests of this transaction and nothing else.
 * @template T
 * @param {IDBDatabase} database
 * @param {string | string[]} stores
 * @param {IDBTransactionMode} mode
 * @param {(transaction: IDBTransaction) => T | Promise<T>} work
 * @param {{ failed: string, aborted?: string }} [messages]
 * @returns {Promise<T>}
 */
export async function transact(database, stores, mode, work, messages) {
  const transaction = database.transaction(stores, mode);
  /** @type {Promise<boolean>} */
  const committed = new Promise((resolve) => {
    transaction.oncomplete = () => resolve(true);
    transaction.onabort = () => resolve(false);
  });

  let result;
  try {
    result = await work(transaction);
  } catch (error) {
    abortIfRunning(transaction);
    throw error;
  }
  if (await committed) return result;

  const cause = transaction.error;
  if (!messages) throw cause ?? new DOMException('The transaction was aborted', 'AbortError');
  throw new Error((!cause && messages.aborted) || messages.failed, { cause });
}

/**
 * Deletes every record that an index lists under `key`.
 * @param {IDBObjectStore} store
 * @param {string} index
 * @param {IDBValidKey} key
 */
export async function deleteByIndex(store, index, key) {
  for (const recordKey of await requestResult(store.index(index).getAllKeys(key))) store.delete(recordKey);
}

/** @param {IDBTransaction} transaction */
function abortIfRunning(transaction) {
  try {
    transaction.abort();
  } catch {
    // A failed request has aborted it already.
  }
}
