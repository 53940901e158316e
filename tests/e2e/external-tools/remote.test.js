import assert from 'node:assert/strict';
import { randomUUID } from 'node:crypto';
import { test } from 'node:test';
import { StreamableHTTPClientTransport } from '@modelcontextprotocol/sdk/client/streamableHttp.js';
import { prepareKey } from '../../../web/external-tools/remote/keys.js';
import { deviceStoresMentioning, launchSettled, openFromMe, tablesMentioning } from '../shell/steps.js';
import { signUp, waitUntil } from '../support/index.js';
import { connectClient, copyWith, newArticle } from './steps.js';

const LABEL = '#remoteToolKeyForm [name="label"]';
const SUBMIT = '#remoteToolKeyForm [type="submit"]';

/** These services listen on a free port instead of the configured one. */
function connectRemote(t, { fetch, port }, { url, headers }) {
  const address = Object.assign(new URL(url), { port });
  return connectClient(t, new StreamableHTTPClientTransport(address, { fetch, requestInit: { headers } }));
}

async function strangersClient(t, services) {
  const choices = { label: 'other', scopes: ['articles:read', 'articles:write'], days: 30 };
  const { text, parameters: body } = await prepareKey(choices, crypto, Date.now());
  await services.call('/rest/v1/rpc/create_external_api_key', { user: await signUp(services), body });
  const headers = { Authorization: `Bearer ${text}` };
  return connectRemote(t, services, { url: `${services.url}/mcp`, headers });
}

test('a remote key reaches the running page, for its owner and until it is revoked', async (t) => {
  const app = await launchSettled(t);
  await openFromMe(app, '外部工具');
  await app.type(LABEL, 'Notebook');
  await app.click(SUBMIT);
  await app.waitForToast('密钥已创建，请保存');
  const key = await copyWith(app, '复制密钥', '已复制');
  assert.match(key, /^lq_[0-9a-f]{64}$/);
  const { mcpServers } = JSON.parse(await copyWith(app, '复制 Claudian 配置', '已复制'));
  const { client, use } = await connectRemote(t, app.services, mcpServers.lumaquill);

  const offered = (await client.listTools()).tools.map(({ name }) => name);
  const prompt = await copyWith(app, '复制接入提示词', '接入提示词已复制');
  for (const [name] of prompt.matchAll(/lumaquill_\w+/g)) assert.ok(offered.includes(name), name);

  const { deviceId, deviceName } = await waitUntil(
    async () => (await use('list_article_devices')).devices[0],
  );
  assert.match(deviceName, /^Linux 澜羽 · /);
  const { articleId } = await use('import_article', { ...newArticle(), deviceId });
  const { revision } = await use('get_article', { deviceId, articleId });
  const change = {
    deviceId,
    articleId,
    expectedRevision: revision,
    title: 'Ebb',
    content: 'The tide went out.',
  };
  const operationId = randomUUID();
  assert.equal((await use('preview_article_update', change)).status, 'preview');
  assert.equal((await use('update_article', { ...change, operationId })).status, 'saved');
  const stale = await use('update_article', { ...change, operationId: randomUUID() });
  assert.equal(stale.code, 'ARTICLE_REVISION_CONFLICT');

  const stranger = await strangersClient(t, app.services);
  assert.deepEqual(await stranger.use('list_article_devices'), { devices: [] });
  assert.equal((await stranger.use('get_article', { deviceId, articleId })).code, 'DEVICE_OFFLINE');

  await use('open_import', { deviceId, operationId });
  await app.waitForText(/The\s+tide\s+went\s+out/);

  await app.page.evaluate(() => LumaquillApp.navigateTo('external-tools'));
  await app.clickText('撤销');
  await app.waitForToast('密钥已撤销');
  await assert.rejects(use('list_articles', { deviceId }), { code: 401 });

  assert.ok(!(await app.page.content()).includes(key));
  assert.deepEqual(await deviceStoresMentioning(app, key), []);
  assert.deepEqual(await tablesMentioning(app.services, key), []);
  assert.doesNotMatch(app.services.log + app.host.log, /lq_|lumaquill-token/);
});

test('a creation that got no answer is retried as the same key', async (t) => {
  const app = await launchSettled(t);
  await openFromMe(app, '外部工具');
  await app.click(SUBMIT);
  await app.waitForToast('请填写名称、有效期并至少选择一项权限');

  await app.services.kill();
  await app.type(LABEL, 'First');
  await app.click(SUBMIT);
  await app.waitForToast('创建结果尚未确认');
  await app.clickText('重新读取');
  await app.waitForText('远程工具服务暂不可用，请稍后重试');

  await app.services.restart();
  await app.clickText('重新读取');
  await app.type(LABEL, 'Second');
  await app.click(SUBMIT);
  await app.waitForText('First', '[data-remote-keys]');
});
