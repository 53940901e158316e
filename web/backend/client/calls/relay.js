import { generationCancelled, nativeAiRequest } from '../native-relay.js';
import { relayFormat } from '../relay-formats.js';

/** @import { GenerationOptions, RelayMessage } from '../relay-formats.js' */

/**
 * Stored settings name these in camel case, and the backend's rows in snake case.
 * @typedef {object} RelayConfig
 * @property {string} [apiFormat]
 * @property {string} [api_format]
 * @property {string} [baseUrl]
 * @property {string} [base_url]
 * @property {string} [apiKey]
 * @property {string} [api_key]
 * @property {string} [model]
 */

/** Requests to an AI relay of the learner's own, instead of the operator's gateway. */
export function relayCalls() {
  return { nativeAiRequest, directAiEndpoint, directAiMessages, directAiProviderRequest };
}

/**
 * @param {string | undefined} baseUrl
 * @param {string} formatName
 */
function directAiEndpoint(baseUrl, formatName) {
  const base = trimmed(baseUrl).replace(/\/+$/, '');
  if (!/^https:\/\//i.test(base)) throw new Error('接口地址必须使用 HTTPS');
  if (/\/(chat\/completions|messages)$/.test(base)) {
    throw new Error('请填写基础地址，不要包含 chat/completions 或 messages');
  }
  return relayFormat(formatName).endpoint(base);
}

/**
 * @param {unknown} messages
 * @returns {RelayMessage[]}
 */
function directAiMessages(messages) {
  if (!Array.isArray(messages)) return [];
  return messages
    .filter((message) => message?.content)
    .map(({ role, content }) => ({
      role: role === 'system' || role === 'assistant' ? role : 'user',
      content: String(content),
    }));
}

/**
 * One whole exchange with the relay. It fails as `nativeAiRequest` does.
 * @param {RelayConfig} config
 * @param {{ role: string, content: string }[]} messages
 * @param {GenerationOptions & { signal?: AbortSignal }} [options]
 */
async function directAiProviderRequest(config, messages, options = {}) {
  if (options.signal?.aborted) throw generationCancelled();
  const key = trimmed(config.apiKey || config.api_key);
  if (!key) throw new Error('请先在本机输入并保存该中转的 API 密钥');
  const model = trimmed(config.model);
  if (!model) throw new Error('请填写模型名称');
  const formatName = trimmed(config.apiFormat || config.api_format).toLowerCase();
  const url = directAiEndpoint(config.baseUrl || config.base_url, formatName);

  const format = relayFormat(formatName);
  const headers = { ...format.keyHeaders(key), 'content-type': 'application/json' };
  const body = JSON.stringify({ model, ...format.body(directAiMessages(messages), options) });
  const answer = await nativeAiRequest({ url, headers, body }, options);

  const content = format.answerText(answer?.body).trim();
  if (!answer || !content) throw new Error('中转已响应，但没有返回可用文本');
  return { content, model, provider: 'custom', status: answer.status, raw: answer.body };
}

/** @param {string | undefined} text */
function trimmed(text) {
  return String(text ?? '').trim();
}
