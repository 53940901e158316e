import { launchServices } from '../../e2e/support/services.js';
import { startAiProvider } from '../../services/ai-provider.js';
import { createDevice } from '../support/device.js';

/**
 * Services of their own with a scripted provider in the first slot, and a learner's backend client.
 * @param {import('node:test').TestContext} t
 * @param {object} [slot] as for `provider.configure`
 */
export async function gatewayWith(t, slot) {
  const [services, provider] = await Promise.all([launchServices(t), startAiProvider(t)]);
  const admin = await provider.configure(services, slot);
  const user = await services.createUser();
  const device = createDevice(services, user);
  return { services, provider, admin, user, device, cloud: device.cloud };
}

/** What a call that must fail was refused with. */
export function refusalOf(call) {
  return call.then(
    (answer) => Promise.reject(new Error(`Not refused: ${JSON.stringify(answer)}`)),
    (error) => error,
  );
}
