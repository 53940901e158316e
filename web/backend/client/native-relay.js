import { errorWith } from '../../lib/errors.js';
import { invoke, isDesktopClient } from '../../lib/host.js';

/**
 * @typedef {object} AiProviderRequest
 * @property {string} url
 * @property {Record<string, string>} [headers]
 * @property {string} [body]
 */
/** @typedef {{ ok: boolean, status: number, error: string, body: string }} AiProviderResponse */

export const generationCancelled = () =>
  errorWith('生成已取消', { name: 'AbortError', code: 'AI_STORY_CANCELLED' });

/**
 * Has the host send one request to the learner's own relay, which the page could not reach across origins.
 *
 * An answer outside 200-299 rejects with its `status` and `data`; the host's own failures are bare strings.
 * The host's limit of 120 s is the only time-out, and aborting stops the waiting but not the request.
 * @param {AiProviderRequest} request
 * @param {{ signal?: AbortSignal }} [options]
 * @returns {Promise<{ status: number, body: any } | null>} null outside the host
 */
export async function nativeAiRequest(request, { signal } = {}) {
  if (!isDesktopClient()) return null;
  if (signal?.aborted) throw generationCancelled();

  const answer = await unlessAborted(invoke('request_ai_provider', { request }), signal);
  const body = parseBody(answer.body);
  if (answer.ok === true) return { status: answer.status || 200, body };
  const status = answer.status || 0;
  throw errorWith(answer.error || `中转请求失败（${status}）`, { status, data: body });
}

/**
 * @param {Promise<AiProviderResponse>} answer
 * @param {AbortSignal} [signal]
 * @returns {Promise<AiProviderResponse>}
 */
function unlessAborted(answer, signal) {
  return new Promise((resolve, reject) => {
    const cancel = () => reject(generationCancelled());
    signal?.addEventListener('abort', cancel);
    answer.finally(() => signal?.removeEventListener('abort', cancel)).then(resolve, reject);
  });
}

/** @param {string} text */
function parseBody(text) {
  if (!text) return null;
  try {
    return JSON.parse(text);
  } catch {
    return text;
  }
}
