import { isRecord } from '../../lib/values.js';
import { failure } from '../failure.js';
import { isFailed, isWaiting } from '../results.js';
import { stableId } from './values.js';

/** @import { ToolCall } from './types.js' */

/**
 * Each resolves with the step's result. A step that has a stored result is not run again; one that fails or has
 * to ask the learner ends the workflow. `accept` throws when a result does not show what the workflow needs; such
 * a result is not stored, so that going on checks the step again instead of failing on the same answer for ever.
 * @typedef {(result: ToolResult) => void} Acceptance
 * @typedef {object} Steps
 * @property {(step: string, run: (context: ToolContext) => Promise<unknown>, accept?: Acceptance) => Promise<ToolResult>} run
 * @property {(step: string, tool: string, args: ToolArguments, accept?: Acceptance) => Promise<ToolResult>} tool
 */

/** What a workflow says when it cannot go on. */
const USUAL_WORDING = {
  codePrefix: 'WORKFLOW',
  noOperation: '执行任务需要稳定的操作编号',
  conflict: '同一操作编号不能执行不同任务',
  invalidResult: '任务返回无效回执',
  failed: '任务未完成',
  missing: '任务所需操作暂不可用',
};

/** Carries a step's question to the learner past the rest of the workflow. */
class StepWaits extends Error {
  /** @param {ToolResult} result */
  constructor(result) {
    super(result.question);
    this.result = result;
  }
}

/**
 * Runs a tool that is made of named steps. After an interruption it resumes, with its writes under the same ids.
 * @param {string} name
 * @param {ToolArguments} args
 * @param {ToolCall} call
 * @param {(steps: Steps) => Promise<ToolResult>} work
 * @param {{ kind?: string, wording?: typeof USUAL_WORDING }} [options] `kind` is that of its receipts
 * @returns {Promise<ToolResult>}
 */
export async function fixedWorkflow(name, args, call, work, options = {}) {
  const { kind = `workflow:${name}`, wording = USUAL_WORDING } = options;
  const { operationId, callId = name } = call.context;
  if (!operationId) throw failure('INVALID_OPERATION_ID', wording.noOperation);
  const fingerprint = JSON.stringify(args);
  /** @type {{ fingerprint: string, steps: Record<string, ToolResult>, completed?: ToolResult }} */
  const receipt = (await call.records.get(kind, operationId)) ?? { fingerprint, steps: {} };
  if (receipt.fingerprint !== fingerprint) throw failure('OPERATION_CONFLICT', wording.conflict);
  if (receipt.completed) return receipt.completed;

  /** @type {Steps['run']} */
  async function run(step, perform, accept = () => {}) {
    if (Object.hasOwn(receipt.steps, step)) return receipt.steps[step];
    const child = {
      ...call.context,
      operationId: await stableId(operationId, step),
      callId: `${callId}:${step}`,
    };
    const result = finishedStep(await call.checked(() => perform(child)), wording);
    accept(result);
    receipt.steps[step] = result;
    await call.records.put(kind, operationId, receipt);
    return receipt.steps[step];
  }

  /** @type {Steps['tool']} */
  const tool = (step, toolName, toolArgs, accept) =>
    run(step, (child) => call.tool(toolName, toolArgs, child, wording.missing), accept);
  const result = await work({ run, tool }).catch((error) =>
    error instanceof StepWaits ? error.result : Promise.reject(error),
  );
  if (isWaiting(result)) return { ...result, goalCompleted: false };
  receipt.completed = { ...result, goalCompleted: true };
  await call.records.put(kind, operationId, receipt);
  return receipt.completed;
}

/**
 * @param {unknown} result
 * @param {typeof USUAL_WORDING} wording
 */
function finishedStep(result, { codePrefix, invalidResult, failed }) {
  if (!isRecord(result)) throw failure(`${codePrefix}_STEP_UNCONFIRMED`, invalidResult);
  if (isWaiting(result)) throw new StepWaits(result);
  if (!isFailed(result)) return result;
  const { code, message, details } = result.error ?? result;
  throw failure(code || `${codePrefix}_STEP_FAILED`, message || failed, {
    details,
    recoverable: result.recoverable,
  });
}
