import { after, before } from 'node:test';

import { startServices } from '../../services/process.js';
import { createDevice } from '../support/device.js';

/** Runs the services for one test file. Each call of the result gives a new account on a device of its own. */
export function useServices() {
  let services;
  before(async () => (services = await startServices()));
  after(() => services.stop());

  return async function signUp(options) {
    const user = await services.createUser(options);
    return Object.assign(createDevice(services, user), {
      user,
      otherDevice: () => createDevice(services, user),
    });
  };
}

/** Makes writes with no network, and waits until the flush that they started has given up. */
export async function whileOffline(device, write) {
  device.network.offline = true;
  const result = await write(device.library);
  await device.library.flush().catch(() => {});
  device.network.offline = false;
  return result;
}
