import 'fake-indexeddb/auto';
import { IDBFactory } from 'fake-indexeddb';

import { create } from '../../../web/assistant/engine/index.js';

export const calls = (...toolCalls) => ({
  toolCalls: toolCalls.map(([name, args = {}]) => ({ name, arguments: args })),
});
export const done = (message, more) => ({ message, done: true, ...more });
export const refusal = (code, more) => Object.assign(new Error(`refused: ${code}`), { code, ...more });
export const said = (snapshot) => snapshot.messages.map(({ content }) => content);

/**
 * An engine whose planner and replies follow a script. An entry is an answer, an error, or a function of the request.
 * @param {Record<string, Function | object>} tools by name: a tool's `execute`, or its whole definition
 */
export function scriptedEngine(tools = {}, options = {}) {
  const indexedDB = new IDBFactory();
  const answer = (script, asked) => async (request) => {
    asked.push(request);
    const next = script.shift() ?? new Error('Nothing is scripted');
    if (next instanceof Error) throw next;
    return typeof next === 'function' ? next(request) : next;
  };
  const rig = {
    ...{ indexedDB, plans: [], replies: [], planRequests: [], replyRequests: [], executed: [] },
    identity: { userId: 'ann', generation: 1 },

    /** A new page on the same storage. */
    restart() {
      rig.engine = create({
        getIdentity: () => rig.identity,
        isIdentityCurrent: (identity) => identity === rig.identity,
        plan: answer(rig.plans, rig.planRequests),
        generateReply: options.directReplies ? answer(rig.replies, rig.replyRequests) : undefined,
        tools: Object.entries(tools).map(([name, tool]) => ({
          name,
          ...tool,
          execute(args, context) {
            rig.executed.push({ name, args, operationId: context.operationId });
            return (tool.execute ?? tool)(args, context);
          },
        })),
        indexedDB,
        ...options,
      });
      return rig.engine;
    },

    /** Sends an instruction that the planner answers with these. */
    ask(text, ...plans) {
      rig.plans.push(...plans);
      return rig.engine.submit(text);
    },

    continueWith(...plans) {
      rig.plans.push(...plans);
      return rig.engine.resume();
    },
  };
  rig.restart();
  return rig;
}
