// The two wire formats that a learner's own relay may speak.

/** @import { Row } from './types.js' */

/** @typedef {{ role: 'system' | 'assistant' | 'user', content: string }} RelayMessage */
/**
 * @typedef {object} GenerationOptions
 * @property {boolean} [minimal] leaves out every setting that the format does not require
 * @property {number} [temperature]
 * @property {number} [maxTokens]
 */
/**
 * @typedef {object} RelayFormat
 * @property {(base: string) => string} endpoint
 * @property {(key: string) => Record<string, string>} keyHeaders
 * @property {(messages: RelayMessage[], options: GenerationOptions) => object} body everything but the model
 * @property {(answer: Row | null) => string} answerText
 */

const DEFAULT_TEMPERATURE = 0.7;
const DEFAULT_MAX_TOKENS = 6000;
const MESSAGES_API_VERSION = '2023-06-01';

/** @param {GenerationOptions} options */
function generationSettings({ temperature, maxTokens }) {
  return {
    temperature: Number.isFinite(temperature) ? temperature : DEFAULT_TEMPERATURE,
    max_tokens: Number.isInteger(maxTokens) ? maxTokens : DEFAULT_MAX_TOKENS,
    stream: false,
  };
}

/** @param {(Row | null)[]} parts */
function joinedText(parts) {
  return parts.map((part) => (typeof part?.text === 'string' ? part.text : '')).join('');
}

/** @type {RelayFormat} */
const chatCompletionsFormat = {
  endpoint: (base) => `${base}/chat/completions`,
  keyHeaders: (key) => ({ authorization: `Bearer ${key}` }),
  body: (messages, options) => ({ messages, ...(options.minimal ? {} : generationSettings(options)) }),
  answerText(answer) {
    const content = answer?.choices?.[0]?.message?.content;
    if (Array.isArray(content)) return joinedText(content);
    return typeof content === 'string' ? content : '';
  },
};

/** @type {RelayFormat} */
const messagesFormat = {
  endpoint: (base) => (/\/v1$/i.test(base) ? `${base}/messages` : `${base}/v1/messages`),
  keyHeaders: (key) => ({ 'x-api-key': key, 'anthropic-version': MESSAGES_API_VERSION }),
  body(messages, options) {
    const system = messages.filter(({ role }) => role === 'system').map(({ content }) => content);
    return {
      messages: messages.filter(({ role }) => role !== 'system'),
      ...generationSettings(options),
      ...(system.length ? { system: system.join('\n\n') } : {}),
    };
  },
  answerText(answer) {
    const blocks = Array.isArray(answer?.content) ? answer.content : [];
    return joinedText(blocks.filter((block) => block?.type === 'text'));
  },
};

const FORMATS = new Map([
  ['openai_chat_completions', chatCompletionsFormat],
  ['anthropic_messages', messagesFormat],
]);

/** @param {string} name */
export function relayFormat(name) {
  const format = FORMATS.get(name);
  if (!format) throw new Error('不支持的接口协议');
  return format;
}
