import assert from 'node:assert/strict';
import { afterEach, test } from 'node:test';
import { relayCalls } from '../../../web/backend/client/calls/relay.js';

const relay = relayCalls({ sessionIdentity: () => ({ userId: 'learner' }) });
const CHAT = {
  apiFormat: 'openai_chat_completions',
  baseUrl: 'https://r.example/v1',
  model: 'm',
  apiKey: 'k',
};
const CONVERSATION = [
  { role: 'system', content: 'Be brief.' },
  { role: 'tool', content: 'Hi' },
  { role: 'assistant', content: '' },
  { role: 'system', content: 'Be kind.' },
];

/** Stands in for the host, and returns the requests that it is handed. */
function hostAnswers(answer) {
  const requests = [];
  globalThis.__LUMAQUILL_SHELL__ = {
    async invoke(_command, { request }) {
      requests.push(request);
      return { ok: true, status: 200, error: '', body: JSON.stringify(await answer) };
    },
  };
  return requests;
}

afterEach(() => delete globalThis.__LUMAQUILL_SHELL__);

test('a chat-completions relay gets the settings unless the request is minimal', async () => {
  const requests = hostAnswers({
    choices: [{ message: { content: [{ text: ' O' }, null, { text: 'K\n' }] } }],
  });
  const { content } = await relay.directAiProviderRequest(CHAT, CONVERSATION, { temperature: 0 });
  await relay.directAiProviderRequest(CHAT, [CONVERSATION[1]], { minimal: true });

  assert.equal(content, 'OK');
  assert.deepEqual(requests[0], {
    url: 'https://r.example/v1/chat/completions',
    headers: { authorization: 'Bearer k', 'content-type': 'application/json' },
    body: JSON.stringify({
      model: 'm',
      messages: [CONVERSATION[0], { role: 'user', content: 'Hi' }, CONVERSATION[3]],
      temperature: 0,
      max_tokens: 6000,
      stream: false,
    }),
  });
  assert.equal(requests[1].body, '{"model":"m","messages":[{"role":"user","content":"Hi"}]}');
});

test('a messages relay gets the system texts apart, and always the settings', async () => {
  const raw = {
    content: [
      { type: 'thinking', text: 'Hm. ' },
      { type: 'text', text: 'OK' },
    ],
  };
  const requests = hostAnswers(raw);
  for (const base_url of [' https://r.example/v1// ', 'https://r.example']) {
    const config = { api_format: ' Anthropic_Messages', base_url, model: ' m ', api_key: ' k ' };
    const result = await relay.directAiProviderRequest(config, CONVERSATION, { minimal: true, maxTokens: 9 });

    assert.deepEqual(result, { content: 'OK', model: 'm', provider: 'custom', status: 200, raw });
    assert.deepEqual(requests.pop(), {
      url: 'https://r.example/v1/messages',
      headers: { 'x-api-key': 'k', 'anthropic-version': '2023-06-01', 'content-type': 'application/json' },
      body: JSON.stringify({
        model: 'm',
        messages: [{ role: 'user', content: 'Hi' }],
        temperature: 0.7,
        max_tokens: 9,
        stream: false,
        system: 'Be brief.\n\nBe kind.',
      }),
    });
  }
});

test('faulty settings are refused before the key is sent anywhere', async () => {
  const requests = hostAnswers({});
  const cases = [
    [{ apiKey: ' ' }, '请先在本机输入并保存该中转的 API 密钥'],
    [{ model: '' }, '请填写模型名称'],
    [{ baseUrl: 'http://r.example' }, '接口地址必须使用 HTTPS'],
    [
      { baseUrl: 'https://r.example/chat/completions/' },
      '请填写基础地址，不要包含 chat/completions 或 messages',
    ],
    [{ apiFormat: 'constructor' }, '不支持的接口协议'],
  ];
  for (const [change, message] of cases) {
    await assert.rejects(relay.directAiProviderRequest({ ...CHAT, ...change }, CONVERSATION), { message });
  }
  assert.deepEqual(requests, []);
});

test('an answer without text is a failure', async () => {
  for (const answer of [null, 'text', { choices: [] }, { choices: [{ message: { content: ' ' } }] }]) {
    hostAnswers(answer);
    await assert.rejects(relay.directAiProviderRequest(CHAT, CONVERSATION), {
      message: '中转已响应，但没有返回可用文本',
    });
  }
});

test('aborting ends the wait at once, and nothing is sent afterwards', async () => {
  const requests = hostAnswers(new Promise(() => {}));
  const controller = new AbortController();
  const cancelled = { message: '生成已取消', name: 'AbortError', code: 'AI_STORY_CANCELLED' };
  const waiting = relay.directAiProviderRequest(CHAT, CONVERSATION, { signal: controller.signal });
  controller.abort();

  await assert.rejects(waiting, cancelled);
  await assert.rejects(
    relay.nativeAiRequest({ url: CHAT.baseUrl }, { signal: controller.signal }),
    cancelled,
  );
  assert.equal(requests.length, 1);
});
