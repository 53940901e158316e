import { isRecord } from '../../lib/values.js';
import { failureField } from '../failure.js';

/** @import { Row, Task } from './types.js' */

/** @param {unknown} count */
const tokens = (count) => Math.max(0, Number(count) || 0);

/**
 * Counts an operation's tokens once, and keeps the quota that came with them. True when counted.
 * @param {Task} task
 * @param {{ usage?: unknown, quota?: unknown }} report
 * @param {string | undefined} operationId
 * @param {number} now
 */
export function addUsage(task, { usage, quota }, operationId, now) {
  if (isRecord(quota)) Object.assign(task, { quota: { ...quota }, quotaUpdatedAt: now });
  if (!isRecord(usage) || (operationId && task.usageOperations.has(operationId))) return false;
  if (operationId) task.usageOperations.add(operationId);

  const input = tokens(usage.input_tokens ?? usage.inputTokens ?? usage.prompt_tokens);
  const output = tokens(usage.output_tokens ?? usage.outputTokens ?? usage.completion_tokens);
  task.usage.inputTokens += input;
  task.usage.outputTokens += output;
  task.usage.totalTokens += tokens(usage.total_tokens ?? usage.totalTokens ?? input + output);
  addCacheFigures(task, usage, input);
  return true;
}

/**
 * @param {Task} task
 * @param {Row} usage
 * @param {number} input
 */
function addCacheFigures({ usage: sum }, usage, input) {
  const reported = usage.cached_input_tokens ?? usage.cachedInputTokens;
  if (!usage.cache_reported && reported == null) return;
  const cached = Math.min(input, tokens(reported));
  const uncached = tokens(usage.uncached_input_tokens ?? usage.uncachedInputTokens ?? input - cached);
  sum.cachedInputTokens = (sum.cachedInputTokens ?? 0) + cached;
  sum.uncachedInputTokens = (sum.uncachedInputTokens ?? 0) + uncached;
}

/**
 * A refused operation may still have cost tokens.
 * @param {Task} task
 * @param {unknown} error
 * @param {string} operationId unless the failure names its own
 * @param {number} now
 */
export function addFailureUsage(task, error, operationId, now) {
  const report = { usage: failureField(error, 'usage'), quota: failureField(error, 'quota') };
  addUsage(task, report, failureField(error, 'operationId') || operationId, now);
}
