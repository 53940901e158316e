import { failure } from '../failure.js';

/** @import { Confirmation, ToolServices } from './types.js' */

export const NOT_PROVIDED = '当前版本尚未提供此操作';

/** @type {(message: string, capability: string) => Error} */
export const unavailable = (message, capability) =>
  failure('CAPABILITY_UNAVAILABLE', message, { details: { capability } });

/**
 * One execution of a tool. Whatever is awaited through it checks, before and after, that the account and the
 * task are still the ones it began with.
 * @param {ToolServices} services
 * @param {ToolContext} context
 * @param {Map<string, AssistantToolDefinition>} tools
 */
export function createCall(services, context, tools) {
  const owner = context.identity?.userId ?? '';

  function guard() {
    if (context.signal?.aborted) throw new DOMException('任务已停止', 'AbortError');
    const isOwner =
      owner &&
      [services.getIdentity()?.userId, services.getProfile()?.id ?? owner].every((id) => id === owner);
    if (!isOwner || !services.isIdentityCurrent(context.identity) || context.isCurrent?.() === false) {
      throw failure('ACCOUNT_CHANGED', '账号或AI任务已切换，请重新发出指令');
    }
  }

  /** @type {<T>(work: () => T | Promise<T>) => Promise<T>} */
  async function checked(work) {
    guard();
    try {
      return await work();
    } finally {
      guard();
    }
  }

  /**
   * Its methods must all be awaited, even those that answer at once elsewhere.
   * @type {<Client extends object>(client: Client, missing: string) => Client}
   */
  function checkedClient(client, missing) {
    /** @type {(name: string, values: unknown[]) => unknown} */
    const invoke = (name, values) => {
      const method = Reflect.get(client, name);
      if (typeof method !== 'function') throw unavailable(missing, name);
      return method.apply(client, values);
    };
    /** @type {(name: string) => (...values: unknown[]) => Promise<unknown>} */
    const methodNamed =
      (name) =>
      (...values) =>
        checked(() => invoke(name, values));
    return new Proxy(/** @type {typeof client} */ ({}), { get: (_, name) => methodNamed(String(name)) });
  }

  /** @type {(kind: string, id: string) => string} */
  const recordKey = (kind, id) => `${owner}|${kind}:${id}`;

  return {
    context,
    owner,
    profile: services.getProfile(),
    /** The last argument of every backend call. */
    options: { sessionIdentity: context.identity, signal: context.signal },
    guard,
    checked,
    cloud: checkedClient(services.cloud, NOT_PROVIDED),
    library: checkedClient(services.privateLibrary, '私人资料服务暂不可用'),

    /** The owner's durable drafts and receipts. */
    records: {
      /** @type {(kind: string, id: string) => Promise<any>} */
      get: (kind, id) => checked(() => services.storage.get(recordKey(kind, id))),
      /** @type {(kind: string, id: string, value: unknown) => Promise<void>} */
      put: (kind, id, value) => checked(() => services.storage.put(recordKey(kind, id), value)),
    },

    /** @type {(name: string, args: ToolArguments, as?: ToolContext) => Promise<ToolResult>} */
    action(name, args, as = context) {
      const action = services.actions[name];
      return checked(() => action?.(args, as) ?? Promise.reject(unavailable('当前设备暂不支持此操作', name)));
    },

    /**
     * Runs another tool. Its failure comes back as a result.
     * @type {(name: string, args: ToolArguments, as?: ToolContext, missing?: string) => Promise<ToolResult>}
     */
    tool(name, args, as = context, missing = '任务所需操作暂不可用') {
      const tool = tools.get(name);
      return checked(() => tool?.execute(args, as) ?? Promise.reject(unavailable(missing, name)));
    },

    /** @param {GenerationRequest} request */
    generate: (request) => checked(() => services.generate(request, context)),
    /** @type {(action: string, details: Confirmation) => Promise<boolean>} */
    confirm: (action, details) => checked(() => services.confirm(action, details, context)),
    /** @type {(kind: string, result: ToolResult) => Promise<unknown>} */
    mutated: (kind, result) => checked(() => services.onMutation(kind, result, context)),
  };
}
