import 'fake-indexeddb/auto';
import { IDBFactory } from 'fake-indexeddb';

import Client from '../../../web/backend/client/index.js';
import { create as createLibrary } from '../../../web/backend/library/private-library.js';
import { createLibraryStore } from '../../../web/backend/library/store.js';
import { createNetwork } from './network.js';

/** Enough of `localStorage` for a module under test. */
export function memoryStorage() {
  const items = new Map();
  return {
    getItem: (key) => items.get(key) ?? null,
    setItem: (key, value) => void items.set(key, String(value)),
    removeItem: (key) => void items.delete(key),
  };
}

/**
 * The page's two clients on one computer, with its own storage, clock and network, signed in as `user`.
 * @param {{ fetch: typeof fetch, deployment: object }} services from tests/services/process.js
 * @param {{ session: object }} [user]
 * @param {{ cloud?: object, library?: object }} [timeLimits] shorter ones, for each client, to see a hung call end
 */
export function createDevice(services, user, timeLimits = {}) {
  const storage = memoryStorage();
  const indexedDB = new IDBFactory();
  const network = createNetwork(services.fetch);
  const now = () => Date.now() + device.clockAheadMs;

  const device = {
    network,
    clockAheadMs: 0,
    /** The waits that the backend client asked for; none is really waited. */
    delays: [],
    /** What the library has announced. */
    heard: { favorites: [], notes: [], refusals: [] },

    /** Closes the page and opens it again on what it had stored. */
    restart() {
      device.library?.dispose();
      const delay = async (milliseconds) => void device.delays.push(milliseconds);
      const platform = { fetch: network.fetch, storage, now, delay, timeLimits: timeLimits.cloud };
      device.cloud = new Client(services.deployment, platform);
      device.library = createLibrary({
        cloud: device.cloud,
        endpoint: services.deployment.privateLibraryUrl,
        storage: createLibraryStore(indexedDB),
        fetch: network.fetch,
        now,
        timeLimits: timeLimits.library,
        onFavoriteChange: (change) => device.heard.favorites.push(change),
        onWordNoteChange: (note) => device.heard.notes.push(note),
        onWriteRefused: (error) => device.heard.refusals.push(error),
      });
    },
  };
  device.restart();
  if (user) device.cloud.saveSession(user.session);
  return device;
}
