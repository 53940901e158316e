/**
 * The JSON under a key; null when it is missing or unreadable. Its shape is the caller's to check.
 * @param {Pick<Storage, 'getItem'>} storage
 * @param {string} key
 * @returns {any}
 */
export function readJson(storage, key) {
  try {
    return JSON.parse(storage.getItem(key) ?? 'null');
  } catch {
    return null;
  }
}

/**
 * False when the storage is full or refuses.
 * @param {Pick<Storage, 'setItem'>} storage
 * @param {string} key
 * @param {unknown} value
 */
export function writeJson(storage, key, value) {
  try {
    storage.setItem(key, JSON.stringify(value));
    return true;
  } catch {
    return false;
  }
}
