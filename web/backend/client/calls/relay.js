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

/** @typedef {GenerationOptions & { signal?: AbortSignal, ownerId?: string }} RelayOptions */

/**
 * Requests to an AI relay of the learner's own, instead of the operator's gateway.
 * @param {import('../core.js').Core} cloud
 */
export function relayCalls(cloud) {
  /** @param {string | undefined} ownerId */
  function storedKey(ownerId) {
    const mayRead = ownerId === cloud.sessionIdentity().userId && cloud.canUseLocalAiProvider();
    return mayRead ? cloud.ownRelayStore.readApiKey(ownerId) : '';
  }

  return {
    nativeAiRequest,
    directAiEndpoint,
    directAiMessages,

    /**
     * One whole exchange with the relay. Without a key in `config`, the one stored for `options.ownerId` is used.
     * @param {RelayConfig} config
     * @param {{ role: string, content: string }[]} messages
     * @param {RelayOptions} [options]
     */
    async directAiProviderRequest(config, messages, options = {}) {
      const key = trimmed(config.apiKey || config.api_key) || (await storedKey(options.ownerId));
      return exchange(config, key, messages, options);
    },
  };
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
 * Fails as `nativeAiRequest` does.
 * @param {RelayConfig} config
 * @param {string} key
 * @param {{ role: string, content: string }[]} messages
 * @param {RelayOptions} options
 */
async function exchange(config, key, messages, options) {
  if (options.signal?.aborted) throw generationCancelled();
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
