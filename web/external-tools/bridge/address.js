const DEVICE_KEY = 'lumaquill_article_device_v1';
const DEVICE_ID = /^[0-9a-f-]{36}$/i;
const LONGEST_NAME = 60;
const ID_CHARACTERS_IN_NAME = 4;

/**
 * Where this page offers its articles, and under what name. Null unless the service's address is encrypted.
 * @param {{ endpoint: string, crypto: Crypto, storage: Storage, deviceName?: string }} options
 */
export function bridgeAddress({ endpoint, crypto, storage, deviceName = '澜羽' }) {
  const host = encryptedHost(endpoint);
  if (!host) return null;
  const deviceId = keptDeviceId(storage, crypto);
  const name = `${deviceName.slice(0, LONGEST_NAME)} · ${deviceId.slice(0, ID_CHARACTERS_IN_NAME)}`;
  return `wss://${host}/article-bridge?${new URLSearchParams({ deviceId, deviceName: name })}`;
}

/** @param {string} endpoint */
function encryptedHost(endpoint) {
  try {
    const { protocol, host } = new URL(endpoint);
    return protocol === 'https:' ? host : null;
  } catch {
    return null;
  }
}

/**
 * @param {Storage} storage
 * @param {Crypto} crypto
 */
function keptDeviceId(storage, crypto) {
  const fresh = crypto.randomUUID();
  try {
    const stored = storage.getItem(DEVICE_KEY) ?? '';
    if (DEVICE_ID.test(stored)) return stored;
    storage.setItem(DEVICE_KEY, fresh);
  } catch {
    // Without storage the id lasts until the page is reloaded.
  }
  return fresh;
}
