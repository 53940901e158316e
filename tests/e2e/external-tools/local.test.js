import assert from 'node:assert/strict';
import { exec } from 'node:child_process';
import { existsSync } from 'node:fs';
import { stat } from 'node:fs/promises';
import { test } from 'node:test';
import { StdioClientTransport } from '@modelcontextprotocol/sdk/client/stdio.js';
import { storedArticles } from '../articles/steps.js';
import { launchSettled, openFromMe, signInAs, signOut, waitForRoute, waitUntilGone } from '../shell/steps.js';
import { connectClient, copyWith, newArticle } from './steps.js';

const openPage = (app) => openFromMe(app, '外部工具', '连接本机文章工具');
const bridgeFile = (app, name) => `${app.environment.XDG_DATA_HOME}/Lumaquill/${name}`;

/** Resolves with all that the command printed. */
function runInShell(app, command) {
  return new Promise((resolve) =>
    exec(command, { env: app.environment }, (_, output, errors) => resolve(output + errors)),
  );
}

async function setUp(t) {
  const app = await launchSettled(t);
  await openPage(app);
  const command = await copyWith(app, '复制连接命令', '连接命令已复制');
  const { mcpServers } = JSON.parse(await copyWith(app, '复制 MCP 配置', 'MCP 配置已复制'));
  const transport = new StdioClientTransport({ ...mcpServers.lumaquill, env: app.environment });
  const { client, use } = await connectClient(t, transport);
  return { app, client, use, connect: () => runInShell(app, command) };
}

test('an approved tool imports and opens an article, until it is revoked', async (t) => {
  const { app, client, use, connect } = await setUp(t);
  const article = newArticle();
  const { operationId } = article;
  assert.equal((await use('import_article', article)).code, 'AUTHORIZATION_REQUIRED');

  await app.page.evaluate(() => LumaquillApp.navigateTo('home'));
  const connecting = connect();
  await app.waitForText('Codex', '#modal');
  await app.clickText('允许连接');
  assert.match(await connecting, /已连接/);
  assert.equal((await stat(bridgeFile(app, 'automation-token.json'))).mode & 0o777, 0o600);

  assert.equal((await use('import_article', article)).status, 'saved');
  assert.equal((await use('import_article', article)).replayed, true);
  // A model names its source as the tool describes it, and the import takes that name.
  const { tools } = await client.listTools();
  const named = tools.find(({ name }) => name === 'lumaquill_import_article').inputSchema.properties
    .sourceName;
  assert.match(named.description, /须以 \.txt 结尾/);
  const fromNotes = { ...newArticle(), title: 'Harbour Notes', sourceName: 'harbour-notes.txt' };
  assert.equal((await use('import_article', fromNotes)).status, 'saved');
  const changed = await use('import_article', { ...article, content: 'The tide never came.' });
  assert.equal(changed.code, 'OPERATION_CONFLICT');
  assert.deepEqual(
    (await storedArticles(app)).map(({ title }) => title).sort(),
    [article.title, fromNotes.title].sort(),
  );
  assert.equal((await use('open_import', { operationId })).title, article.title);
  await waitForRoute(app, 'article-detail');
  await app.waitForText(/Nobody\s+saw\s+the\s+boat/);

  await app.page.evaluate(() => LumaquillApp.navigateTo('local-external-tools'));
  await app.waitForText('读取文章、编辑文章');
  await app.clickText('撤销');
  await app.waitForText('暂无连接');
  assert.equal((await use('get_import', { operationId })).code, 'AUTHORIZATION_REQUIRED');
});

test('a tool gets only the ticked scopes, and only for this sign-in', async (t) => {
  const { app, use, connect } = await setUp(t);
  const article = newArticle();
  const lookUp = async () => (await use('get_import', { operationId: article.operationId })).code;

  const rejected = connect();
  await app.clickText('拒绝');
  assert.match(await rejected, /CONNECTION_DENIED/);

  const connecting = connect();
  await app.clickText('编辑文章');
  await app.clickText('读取文章');
  await app.clickText('允许连接');
  await app.waitForToast('请至少选择一项文章权限');
  await app.clickText('读取文章');
  await app.clickText('允许连接');
  await connecting;
  assert.equal((await use('import_article', article)).code, 'SCOPE_DENIED');
  assert.equal(await lookUp(), 'OPERATION_NOT_FOUND');

  await signOut(app);
  await signInAs(app, app.user);
  assert.equal(await lookUp(), 'AUTHORIZATION_REQUIRED');
});

test('a dismissed request waits where the hint says, and closing the window answers it', async (t) => {
  const { app, connect } = await setUp(t);
  await app.page.evaluate(() => LumaquillApp.navigateTo('home'));
  const connecting = connect();
  await app.waitForText('连接请求', '#modal');
  await app.press('Escape');
  await waitUntilGone(app, '#modal');
  await app.waitForToast('我的 → 外部工具 → 连接本机文章工具');
  await openPage(app);
  await app.waitForText('允许连接');

  assert.ok(existsSync(bridgeFile(app, 'automation.json')));
  await app.click('[data-desktop-window-action="close"]').catch(() => {});
  assert.equal(await app.host.exited, 0);
  assert.match(await connecting, /ACCOUNT_CHANGED/);
  assert.ok(!existsSync(bridgeFile(app, 'automation.json')));
});
