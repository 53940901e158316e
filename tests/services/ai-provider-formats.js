// How the scripted provider reads a request and spells a reply, in each of the two formats.
import assert from 'node:assert/strict';

export const CHAT_COMPLETIONS = 'openai_chat_completions';
export const MESSAGES = 'anthropic_messages';

const USUAL_USAGE = { input: 100, cached: 0, output: 20 };

const usageOf = (reply) => (reply.usage === null ? undefined : { ...USUAL_USAGE, ...reply.usage });

function lastMessage({ messages }) {
  const { content } = messages.at(-1);
  const text =
    typeof content === 'string' ? content : content.map((part) => part.text ?? part.content).join('');
  try {
    return { text, question: JSON.parse(text) };
  } catch {
    return { text };
  }
}

const chatCompletions = {
  keyOf: (headers) => headers.authorization?.replace('Bearer ', ''),
  read: (body) => ({
    ...lastMessage(body),
    system: body.messages.find((message) => message.role === 'system')?.content ?? '',
    tools: body.tools?.map((tool) => tool.function.name) ?? [],
  }),
  answer(reply) {
    const tool_calls = reply.calls?.map(({ name, arguments: given = {} }, index) => ({
      id: `call_${index}`,
      type: 'function',
      function: { name, arguments: typeof given === 'string' ? given : JSON.stringify(given) },
    }));
    const message = { role: 'assistant', content: reply.text || null, tool_calls };
    return { choices: [{ message, finish_reason: this.reason(reply) }], usage: this.usage(reply) };
  },
  openingEvent: () => ({ choices: [{ delta: { role: 'assistant' }, finish_reason: null }] }),
  textEvent: (content) => ({ choices: [{ delta: { content }, finish_reason: null }] }),
  closingEvents(reply) {
    return [
      { choices: [{ delta: {}, finish_reason: this.reason(reply) }] },
      { choices: [], usage: this.usage(reply) },
    ];
  },
  reason: ({ end, calls }) =>
    ({ length: 'length', filter: 'content_filter' })[end] ?? (calls ? 'tool_calls' : 'stop'),
  usage(reply) {
    const usage = usageOf(reply);
    return (
      usage && {
        prompt_tokens: usage.input,
        prompt_tokens_details: { cached_tokens: usage.cached },
        completion_tokens: usage.output,
      }
    );
  },
};

const messages = {
  keyOf: (headers) => headers['x-api-key'],
  read: (body) => ({
    ...lastMessage(body),
    system: body.system ?? '',
    tools: body.tools?.map((tool) => tool.name) ?? [],
  }),
  answer(reply) {
    const texts = reply.text ? [{ type: 'text', text: reply.text }] : [];
    const calls = (reply.calls ?? []).map(({ name, arguments: input = {} }, index) => ({
      type: 'tool_use',
      id: `call_${index}`,
      name,
      input,
    }));
    return { content: [...texts, ...calls], stop_reason: this.reason(reply), usage: this.usage(reply) };
  },
  openingEvent(reply) {
    return { type: 'message_start', message: { usage: { ...this.usage(reply), output_tokens: 1 } } };
  },
  textEvent: (text) => ({ type: 'content_block_delta', index: 0, delta: { type: 'text_delta', text } }),
  closingEvents(reply) {
    const usage = { output_tokens: usageOf(reply)?.output };
    return [
      { type: 'message_delta', delta: { stop_reason: this.reason(reply) }, usage },
      { type: 'message_stop' },
    ];
  },
  reason: ({ end, calls }) =>
    ({ length: 'max_tokens', filter: 'refusal' })[end] ?? (calls ? 'tool_use' : 'end_turn'),
  usage(reply) {
    const usage = usageOf(reply);
    return (
      usage && {
        input_tokens: usage.input - usage.cached,
        cache_read_input_tokens: usage.cached,
        output_tokens: usage.output,
      }
    );
  },
};

/** @param {string} path */
export function formatOfPath(path) {
  const format = { '/v1/chat/completions': chatCompletions, '/v1/messages': messages }[path];
  assert.ok(format, `The provider has no endpoint ${path}`);
  return format;
}
