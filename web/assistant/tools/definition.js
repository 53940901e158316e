// What every tool does around its own work: the account, its arguments, the role, confirmation and retries.

import { errorDetails, serverErrorMessage } from '../../lib/errors.js';
import { isUuid } from '../../lib/ids.js';
import { normalizedProfileRole } from '../../lib/roles.js';
import { codeOf, failure, failureField } from '../failure.js';
import { isFailed, isWaiting, needsInput } from '../results.js';
import { createCall } from './call.js';
import { checkArguments, object } from './schema.js';

/** @import { Role } from '../../lib/roles.js' */
/** @import { Tool, ToolCall, ToolServices } from './types.js' */

export const TEACHERS = /** @type {const} */ (['teacher', 'admin']);
export const ADMINISTRATORS = /** @type {const} */ (['admin']);

const READING_NAME = /^(?:(?:get|read|list|find|search|inspect)_|extract_material$)/;
const READING_ACTIONS = [
  'list',
  'read',
  'get',
  'overview',
  'book',
  'relationships',
  'ai_routes',
  'ai_budget',
  'export_policy',
];
/** Only the learner can settle these, so they become a question. */
const QUESTION_CODES = [
  'AMBIGUOUS_ACCOUNT',
  'ACCOUNT_NOT_FOUND',
  'STUDENT_REQUIRED',
  'CONFLICT',
  'NOTE_VERSION_CONFLICT',
];

/**
 * @param {ToolCall} call
 * @param {readonly Role[]} roles
 */
export function requireRole(call, roles) {
  if (!roles.includes(normalizedProfileRole(call.profile)))
    throw failure('ROLE_DENIED', '当前账号没有此操作权限');
}

/**
 * @param {Tool} tool
 * @param {ToolServices} services
 * @param {Map<string, AssistantToolDefinition>} tools all of them, for those that run others
 * @returns {AssistantToolDefinition}
 */
export function defineTool(tool, services, tools) {
  const {
    name,
    title,
    description,
    inputSchema = object(),
    presentResult,
    preserveOnEdit,
    planningHints,
  } = tool;
  /** @type {Map<string, { fingerprint: string, result: Promise<ToolResult> }>} Those running or done. */
  const operations = new Map();

  /**
   * A retry gets the first result. What failed or has to wait may run again.
   * @param {ToolArguments} args
   * @param {ToolCall} call
   */
  async function once(args, call) {
    const key = [call.owner, call.context.operationId, call.context.callId].join('|');
    const fingerprint = JSON.stringify(args);
    const operation = operations.get(key) ?? { fingerprint, result: perform(tool, args, call) };
    if (operation.fingerprint !== fingerprint)
      throw failure('OPERATION_CONFLICT', '同一操作编号不能用于不同内容');
    operations.set(key, operation);

    let isDone = false;
    try {
      const result = await operation.result;
      isDone = !isFailed(result) && !isWaiting(result);
      return result;
    } finally {
      if (!isDone) operations.delete(key);
    }
  }

  return {
    ...{
      name,
      title: title || '执行操作',
      description,
      inputSchema,
      presentResult,
      preserveOnEdit,
      planningHints,
    },
    destructive: Boolean(tool.destructive),
    readOnly: READING_NAME.test(name) || ((args) => READING_ACTIONS.includes(args.action)),

    async execute(args, context) {
      const call = createCall(
        services,
        { ...context, identity: context.identity ?? services.getIdentity() },
        tools,
      );
      try {
        call.guard();
        checkArguments(args, inputSchema);
        if (tool.roles) requireRole(call, tool.roles);
        return await call.checked(() => once(args, call));
      } catch (error) {
        if (endsRun(error)) throw error;
        return failureResult(error);
      }
    },
  };
}

/**
 * @param {Tool} tool
 * @param {ToolArguments} args
 * @param {ToolCall} call
 * @returns {Promise<ToolResult>}
 */
async function perform({ name, destructive, run, forwardTo = '' }, args, call) {
  const refusal = destructive && (await askToConfirm(call, name, args, destructive));
  return refusal || (run ? run(args, call) : call.action(forwardTo, args));
}

/**
 * Null once the learner has agreed; otherwise the result that says so.
 * @param {ToolCall} call
 * @param {string} action
 * @param {ToolArguments} args
 * @param {NonNullable<Tool['destructive']>} naming
 */
export async function askToConfirm(call, action, args, { titleOf, fallbackTitle }) {
  const found = await titleOf(args, call).catch((error) => (endsRun(error) ? Promise.reject(error) : ''));
  const title = found && !isUuid(found) ? String(found) : fallbackTitle;
  const details = { arguments: args, title, name: title };
  if (await call.confirm(action, details)) return null;
  return needsInput('请确认这次操作', { requiresConfirmation: true, action, details });
}

/** @param {unknown} error */
function endsRun(error) {
  return codeOf(error) === 'ACCOUNT_CHANGED' || errorDetails(error).name === 'AbortError';
}

/**
 * @param {unknown} error
 * @returns {ToolResult}
 */
function failureResult(error) {
  const code = codeOf(error) || 'TOOL_FAILED';
  const message = serverErrorMessage(error, '操作未完成');
  const details = failureField(error, 'details');
  return {
    ok: false,
    ...(failureField(error, 'recoverable') && { recoverable: true }),
    error: { code, message, ...(details && { details }) },
    ...(QUESTION_CODES.includes(code) && needsInput(message)),
  };
}
