import assert from 'node:assert/strict';
import { randomUUID } from 'node:crypto';

import { create, createStorage } from '../../../web/assistant/tools/index.js';
import { useServices } from '../backend/devices.js';

/** Runs the services for one test file. Each call of the result gives a new account with the assistant's tools. */
export function useToolboxes() {
  const signUp = useServices();

  return async function toolbox(account = {}, actions = {}) {
    const device = await signUp(account);
    const role = account.role ?? (account.teacher ? 'student' : 'user');
    const { id, email, displayName } = device.user;
    const storage = createStorage({});
    let tools;

    const box = {
      device,
      user: device.user,
      storage,
      agrees: true,
      /** The names that confirmations have shown. */
      asked: [],

      restart() {
        device.restart();
        const { cloud, library } = device;
        tools = create({
          ...{ cloud, privateLibrary: library, routes: [], actions, storage },
          getIdentity: () => cloud.sessionIdentity(),
          isIdentityCurrent: (identity) => cloud.isSessionIdentityCurrent(identity),
          getProfile: () => ({ id, email, role, display_name: displayName }),
          confirm: async (_, { name }) => box.asked.push(name) && box.agrees,
          onMutation() {},
        });
      },

      /** The tool's result, whatever it is. */
      attempt(name, args = {}, operationId = randomUUID()) {
        const context = {
          operationId,
          callId: 'call',
          attachments: [],
          signal: new AbortController().signal,
        };
        return tools.find((tool) => tool.name === name).execute(args, context);
      },

      async run(name, args, operationId) {
        const result = await box.attempt(name, args, operationId);
        assert.notEqual(result.ok, false, JSON.stringify(result));
        return result;
      },

      failureOf: async (name, args, operationId) => (await box.attempt(name, args, operationId)).error?.code,
    };
    box.restart();
    return box;
  };
}
