import assert from 'node:assert/strict';
import { test } from 'node:test';
import { launchHttpsServer } from './support/https-server.js';
import { launchApp } from './support/index.js';

const LARGEST_BODY = 2_097_152;

function scriptedRelay({ url, headers, body }) {
  if (url === '/echo') return { body };
  if (url.startsWith('/moved')) return { status: 307, headers: { location: '/echo' }, body: 'moved' };
  if (headers.authorization !== 'Bearer right') return { status: 401, body: '{"error":"bad key"}' };
  return { body: JSON.stringify({ choices: [{ message: { content: '你好' } }] }) };
}

test('the page reaches a learner’s own relay through the host', async (t) => {
  const relay = await launchHttpsServer(t, scriptedRelay);
  const app = await launchApp(t, { env: relay.env });
  await app.page.waitForFunction(() => window.LumaquillApp);

  const ask = (baseUrl, apiKey) =>
    app.page.evaluate(
      (config) =>
        window.LumaquillApp.cloud.directAiProviderRequest(config, [{ role: 'user', content: 'Hello' }]).then(
          ({ content }) => content,
          ({ message, status, data }) => ({ message, status, data }),
        ),
      { apiFormat: 'openai_chat_completions', model: 'm', baseUrl, apiKey },
    );
  const message = '中转请求失败';
  assert.equal(await ask(relay.url, 'right'), '你好');
  assert.deepEqual(await ask(relay.url, 'wrong'), { message, status: 401, data: { error: 'bad key' } });
  assert.deepEqual(await ask(`${relay.url}/moved`, 'right'), { message, status: 307, data: 'moved' });
  assert.equal(relay.requests.length, 3);

  const echo = (bytes) =>
    app.page.evaluate(
      (url, length) =>
        window.LumaquillApp.cloud.nativeAiRequest({ url, body: 'x'.repeat(length) }).then(
          ({ body }) => body.length,
          (failure) => failure,
        ),
      `${relay.url}/echo`,
      bytes,
    );
  assert.equal(await echo(LARGEST_BODY), LARGEST_BODY);
  assert.equal(await echo(LARGEST_BODY + 1), 'AI 请求体过大');
  assert.equal(relay.requests.length, 4);
});
