// Keeps each account's own AI relay on this device. The settings are in local storage, with the API key
// encrypted under a key that stays in IndexedDB and that no script can export.
import { databaseOpener, requestResult, transact } from '../../lib/indexed-db.js';
import { readJson, writeJson } from '../../lib/storage.js';

/**
 * @typedef {object} OwnRelay
 * @property {'custom'} provider
 * @property {string} apiFormat
 * @property {string} baseUrl
 * @property {string} model
 * @property {boolean} enabled
 * @property {boolean} isDefault
 * @property {boolean} useLocal
 * @property {number} savedAt
 *
 * @typedef {{ iv: number[], bytes: number[], lastFour: string }} SealedKey
 * @typedef {OwnRelay & { sealedKey: SealedKey }} StoredRelay
 */

const STORAGE_PREFIX = 'lumaquill_local_ai_custom_v2:';
const OWNER_ID = /^[A-Za-z0-9_-]{1,128}$/;
const DEVICE_KEYS = 'device_keys';
const CIPHER = { name: 'AES-GCM', length: 256 };
const IV_BYTES = 12;
const SHOWN_CHARACTERS = 4;
const NO_STORAGE = '当前设备无法使用本地存储，请检查浏览器或应用权限';

/** @param {import('./types.js').Platform['storage']} storage */
export function createOwnRelayStore(storage) {
  const openDatabase = databaseOpener({
    indexedDB: globalThis.indexedDB,
    name: 'lumaquill_relay_keys_v1',
    version: 1,
    upgrade: (database) => database.createObjectStore(DEVICE_KEYS),
    messages: { missing: NO_STORAGE, failed: NO_STORAGE, blocked: NO_STORAGE },
  });

  /**
   * @template T
   * @param {IDBTransactionMode} mode
   * @param {(store: IDBObjectStore) => T | Promise<T>} work
   */
  async function withDeviceKeys(mode, work) {
    const database = await openDatabase();
    return transact(
      database,
      DEVICE_KEYS,
      mode,
      (transaction) => work(transaction.objectStore(DEVICE_KEYS)),
      {
        failed: NO_STORAGE,
      },
    );
  }

  /**
   * @param {string} ownerId
   * @param {string} apiKey
   * @returns {Promise<SealedKey>}
   */
  async function seal(ownerId, apiKey) {
    const fresh = await crypto.subtle.generateKey(CIPHER, false, ['encrypt', 'decrypt']);
    const deviceKey = await withDeviceKeys('readwrite', async (store) => {
      const kept = await requestResult(store.get(ownerId));
      if (!kept) store.put(fresh, ownerId);
      return kept ?? fresh;
    });
    const iv = crypto.getRandomValues(new Uint8Array(IV_BYTES));
    const bytes = await crypto.subtle.encrypt({ ...CIPHER, iv }, deviceKey, new TextEncoder().encode(apiKey));
    // The end of a very short key would give it away.
    const lastFour = apiKey.length < 2 * SHOWN_CHARACTERS ? '' : apiKey.slice(-SHOWN_CHARACTERS);
    return { iv: [...iv], bytes: [...new Uint8Array(bytes)], lastFour };
  }

  /**
   * @param {string} ownerId
   * @returns {StoredRelay | null}
   */
  function read(ownerId) {
    const stored = isOwnerId(ownerId) ? readJson(storage, STORAGE_PREFIX + ownerId) : null;
    return stored?.sealedKey ? stored : null;
  }

  return {
    seal,
    read,

    /**
     * Empty when there is none, or when it can no longer be decrypted.
     * @param {string} ownerId
     */
    async readApiKey(ownerId) {
      const sealed = read(ownerId)?.sealedKey;
      if (!sealed) return '';
      const deviceKey = await withDeviceKeys('readonly', (store) => requestResult(store.get(ownerId)));
      const cipher = { ...CIPHER, iv: new Uint8Array(sealed.iv) };
      return crypto.subtle.decrypt(cipher, deviceKey, new Uint8Array(sealed.bytes)).then(
        (bytes) => new TextDecoder().decode(bytes),
        () => '',
      );
    },

    /**
     * @param {string} ownerId
     * @param {StoredRelay} relay
     */
    write(ownerId, relay) {
      if (!writeJson(storage, STORAGE_PREFIX + ownerId, relay)) throw new Error(NO_STORAGE);
    },

    /** @param {string} ownerId */
    async remove(ownerId) {
      storage.removeItem(STORAGE_PREFIX + ownerId);
      await withDeviceKeys('readwrite', (store) => store.delete(ownerId));
    },
  };
}

/** @param {string} id */
export function isOwnerId(id) {
  return OWNER_ID.test(id);
}
