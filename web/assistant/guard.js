/** @typedef {ReturnType<typeof beginWork>} Work */

/**
 * One run of an action. It fails at once, and after everything awaited through `settled`, unless the task is
 * still running for the signed-in account.
 * @param {Pick<App, 'getOwnerId' | 'isSessionIdentityCurrent'>} app
 * @param {ToolContext} context
 * @param {() => Error} staleFailure
 */
export function beginWork(app, context, staleFailure) {
  const { identity, signal } = context;
  const owner = identity?.userId ?? '';

  function isCurrent() {
    const isOwner = owner !== '' && owner === app.getOwnerId() && app.isSessionIdentityCurrent(identity);
    return isOwner && !signal.aborted && context.isCurrent();
  }

  function guard() {
    if (!isCurrent()) throw staleFailure();
  }

  guard();
  return {
    context,
    owner,
    isCurrent,
    guard,
    /** The last argument of a backend call. */
    options: { sessionIdentity: identity, signal },
    /** @type {<T>(pending: T | Promise<T>) => Promise<T>} */
    settled: (pending) => Promise.resolve(pending).finally(guard),
  };
}

/**
 * @typedef {(args: ToolArguments, work: Work) => ToolResult | Promise<ToolResult>} GuardedAction
 */

/**
 * @template {string} Name
 * @param {Record<Name, GuardedAction>} actions
 * @param {(context: ToolContext) => Work} begin
 * @returns {Record<Name, (args: ToolArguments, context: ToolContext) => Promise<ToolResult>>}
 */
export function guardedActions(actions, begin) {
  /** @type {(action: GuardedAction) => AssistantAction} */
  const guarded = (action) => async (args, context) => action(args, begin(context));
  const entries = Object.entries(actions).map(([name, action]) => [name, guarded(action)]);
  return Object.fromEntries(entries);
}
