import { randomUUID } from 'node:crypto';

/**
 * Executes a tool in the page as the engine would, and resolves with its result. What the tool throws, such
 * as ACCOUNT_CHANGED, comes back as `{ thrown: code }`.
 * @param {object} [context] fields of the tool context, such as `operationId`, `userTurn` or `attachments`
 */
export function runTool(app, name, args = {}, context = {}) {
  const operationId = context.operationId ?? randomUUID();
  const fields = { operationId, callId: randomUUID(), taskId: 'task', userTurn: 1, attachments: [] };
  return app.page.evaluate(executeInPage, name, args, { ...fields, ...context });
}

async function executeInPage(name, args, fields) {
  const tool = LumaquillApp.getAssistant().tools.find((offered) => offered.name === name);
  if (!tool) throw new Error(`${name} is not offered`);
  const live = {
    identity: LumaquillApp.getSessionIdentity(),
    signal: new AbortController().signal,
    isCurrent: () => true,
  };
  const result = await tool.execute(args, { ...fields, ...live }).catch(({ code }) => ({ thrown: code }));
  return JSON.parse(JSON.stringify(result));
}
