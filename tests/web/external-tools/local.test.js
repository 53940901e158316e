import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { test } from 'node:test';
import { create } from '../../../web/external-tools/local/controller.js';
import { answerArticleRequest } from '../../../web/external-tools/local/requests.js';
import { connectCommand } from '../../../web/external-tools/local/setup.js';
import { LEARNER, settle, slowArticles } from './support.js';

/** The module on its own screen, with a host that records what it is told. */
function setUp(t, articles = {}) {
  t.mock.timers.enable({ apis: ['setTimeout'] });
  const world = { identity: LEARNER, answers: {}, accounts: [], hostDown: false, root: {} };
  const invoke = async (command, args) => {
    if (world.hostDown) throw 'down';
    if (command === 'automation_set_account') world.accounts.push(args.sessionKey);
    if (command === 'automation_respond') world.answers[args.requestId] = args.response.error?.code ?? 'ok';
  };
  const getIdentity = () => world.identity;
  const getRoute = () => 'local-external-tools';
  const tools = create({ supported: true, root: world.root, invoke, getIdentity, getRoute, ...articles });
  const send = (requestId, method, more) =>
    tools.handleRequest({
      requestId,
      method,
      sessionKey: 'learner:1',
      params: {},
      connectionId: 'c',
      ...more,
    });
  return Object.assign(world, { tools, send });
}

test('a request that cannot be served is refused with its reason', async (t) => {
  const operations = { gone: { status: 'deleted', articleId: 'a' } };
  const service = {
    getOperation: async (id) => operations[id] ?? null,
    import: () => Promise.reject(new DOMException('full', 'QuotaExceededError')),
  };
  const world = setUp(t, { createArticleService: () => service });
  const cases = [
    ['ACCOUNT_CHANGED', 'articles.import', { sessionKey: 'learner:0' }],
    ['CONNECTION_REQUIRED', 'articles.import', { connectionId: undefined }],
    ['METHOD_NOT_ALLOWED', 'articles.list'],
    ['OPERATION_NOT_FOUND', 'operations.get'],
    ['ARTICLE_DELETED', 'articles.open', { params: { operationId: 'gone' } }],
    ['IMPORT_FAILED', 'articles.import'],
    ...[[], null, ['notes:read'], ['articles:read', 'articles:read']].map((scopes) => [
      'INVALID_SCOPES',
      'connection.request',
      { params: { scopes } },
    ]),
  ];
  for (const [index, [code, method, more]] of cases.entries()) {
    await world.send(`r${index}`, method, more);
    assert.equal(world.answers[`r${index}`], code);
  }

  world.identity = null;
  await world.send('late', 'articles.import');
  assert.equal(world.answers.late, 'LOGIN_REQUIRED');
  assert.deepEqual(world.accounts, ['learner:1', null]);
});

test('one request to connect waits, until its time is up or the account changes', async (t) => {
  const world = setUp(t);
  await world.send('first', 'connection.request');
  await world.send('second', 'connection.request');
  t.mock.timers.tick(115_000);
  assert.match(world.root.innerHTML, /连接请求已过期/);

  await world.send('third', 'connection.request');
  world.tools.reset();
  t.mock.timers.tick(115_000);
  assert.deepEqual(world.answers, { first: 'CONNECTION_TIMEOUT', second: 'CONNECTION_BUSY' });
});

test('a failed hand-over is tried again', async (t) => {
  const world = setUp(t);
  world.hostDown = true;
  await assert.rejects(world.tools.syncAccount());
  world.hostDown = false;
  await Promise.all([world.tools.syncAccount(), world.tools.syncAccount()]);
  assert.deepEqual(world.accounts, ['learner:1']);
});

for (const [method, lapse, code] of [
  ['articles.import', 'revocation', 'CONNECTION_EXPIRED'],
  ['articles.import', 'deadline', 'OPERATION_RESULT_UNKNOWN'],
  ['articles.preview', 'deadline', 'CONNECTION_EXPIRED'],
]) {
  test(`${method} overtaken by the ${lapse} gives ${code}`, async (t) => {
    t.mock.timers.enable({ apis: ['setTimeout'] });
    const articles = slowArticles();
    let authorized = true;
    const answer = answerArticleRequest(
      { method, params: {}, connectionId: 'c' },
      articles,
      () => authorized,
    );
    await settle();
    if (lapse === 'deadline') t.mock.timers.tick(115_000);
    else authorized = false;
    articles.finish();
    assert.equal((await answer).error.code, code);
  });
}

test('the shell reads any path in the connect command as one word', () => {
  const cliPath = `/opt/it's "澜羽" $(false) $& \\/tool.mjs`;
  const words = execFileSync('sh', ['-c', connectCommand({ command: "printf '%s\\n'", cliPath })]);
  assert.deepEqual(String(words).split('\n').slice(0, 2), [cliPath, 'connect']);
});
