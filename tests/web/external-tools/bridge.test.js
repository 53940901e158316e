import assert from 'node:assert/strict';
import { test } from 'node:test';
import { create } from '../../../web/external-tools/bridge/bridge.js';
import { deferred } from '../../../web/lib/async.js';
import { LEARNER, settle, slowArticles } from './support.js';

const ARTICLE_KEY = { scopes: ['articles:read'] };
const LARGEST = 32 * 1024 * 1024;

async function setUp(t, options = {}) {
  t.mock.timers.enable({ apis: ['setTimeout', 'Date'] });
  const world = { identity: LEARNER, token: 'one', keys: [ARTICLE_KEY], sockets: [] };
  class Socket {
    sent = [];
    constructor(url, protocols) {
      world.sockets.push(Object.assign(this, { url, protocols, OPEN: 1, readyState: 1 }));
    }
    send = (text) => this.sent.push(JSON.parse(text));
    close = (code) => Object.assign(this, { readyState: 3, closedWith: code });
  }
  world.bridge = create({
    endpoint: 'https://tools.example/mcp',
    crypto,
    WebSocket: Socket,
    getIdentity: () => world.identity,
    getAccessToken: () => world.token,
    listKeys: async () => ({ keys: await world.keys }),
    ...options,
  });
  world.syncAfter = (milliseconds) => {
    t.mock.timers.tick(milliseconds);
    return world.bridge.syncAccount();
  };
  world.openTokens = () =>
    world.sockets.filter((socket) => socket.readyState === 1).map((s) => s.protocols[1]);
  world.receive = (message) => world.sockets.at(-1).onmessage({ data: JSON.stringify(message) });
  await world.bridge.syncAccount();
  return world;
}

function request(more) {
  const deadlineAt = Date.now() + 60_000;
  return { type: 'request', requestId: 'r', method: 'articles.import', params: {}, deadlineAt, ...more };
}

test('the socket is open only while a valid key has an article scope', async (t) => {
  const world = await setUp(t);
  for (const [key, open] of [
    [{ scopes: ['notes:read', 'wordbooks:write'] }, false],
    [{ scopes: ['articles:write'], expires_at: '2099-01-01' }, true],
    [{ ...ARTICLE_KEY, revoked_at: '1970-01-01' }, false],
    [ARTICLE_KEY, true],
    [{ ...ARTICLE_KEY, expires_at: '1970-01-01' }, false],
  ]) {
    world.keys = [key];
    await world.syncAfter(30_000);
    assert.equal(world.openTokens().length, Number(open), JSON.stringify(key));
  }
});

test('a slow key read does not undo a revocation, and another account’s keys count for nothing', async (t) => {
  const world = await setUp(t);
  const read = deferred();
  world.keys = read.promise;
  const syncing = world.syncAfter(30_000);
  world.bridge.setAuthorizedKeys([], LEARNER);
  read.resolve([ARTICLE_KEY]);
  await syncing;
  world.bridge.setAuthorizedKeys([ARTICLE_KEY], { ...LEARNER, generation: 0 });
  assert.deepEqual(world.openTokens(), []);
});

test('a new token reconnects at once, a lost socket after growing waits, a sign-out never', async (t) => {
  const world = await setUp(t);
  world.token = 'two';
  await world.syncAfter(0);
  assert.deepEqual(world.openTokens(), ['lumaquill-token.two']);

  for (const seconds of [1, 2, 4, 8, 16, 30, 30]) {
    world.sockets.at(-1).close().onclose();
    await world.syncAfter(seconds * 1000 - 1);
    assert.equal(world.openTokens().length, 0);
    await world.syncAfter(1);
    assert.equal(world.openTokens().length, 1);
  }
  world.identity = null;
  await world.syncAfter(0);
  assert.deepEqual(world.openTokens(), []);
});

test('the token is never sent to an unencrypted address', async (t) => {
  const world = await setUp(t, { endpoint: 'http://tools.example/mcp' });
  assert.deepEqual(world.sockets, []);
});

test('bad requests are refused, and an oversized one closes the socket', async (t) => {
  const service = { get: async () => '文'.repeat(LARGEST / 3), list: () => Promise.reject(new Error()) };
  const world = await setUp(t, { createArticleService: () => service });
  const [socket] = world.sockets;
  for (const [code, message] of [
    ['METHOD_NOT_ALLOWED', request({ method: 'constructor' })],
    ['METHOD_NOT_ALLOWED', request({ params: [] })],
    ['REQUEST_EXPIRED', request({ deadlineAt: Date.now() + 121_000 })],
    ['REQUEST_EXPIRED', request({ deadlineAt: Date.now() })],
    ['RESPONSE_TOO_LARGE', request({ method: 'articles.get' })],
    ['ARTICLE_OPERATION_FAILED', request({ method: 'articles.list' })],
    [undefined, request({ requestId: 7 })],
    [undefined, null],
  ]) {
    await world.receive(message);
    assert.equal(socket.sent.pop()?.error.code, code);
  }
  await socket.onmessage({ data: 'x'.repeat(LARGEST + 1) });
  assert.equal(socket.closedWith, 4009);
});

test('a cancelled import is answered once, as unconfirmed; another account hears nothing', async (t) => {
  const articles = slowArticles();
  const world = await setUp(t, articles);
  world.receive(request());
  world.receive(request());
  world.receive({ type: 'cancel', requestId: 'r' });
  articles.finish();
  await settle();

  const overtaken = world.receive(request({ requestId: 'later' }));
  world.identity = { userId: 'other', generation: 2 };
  await overtaken;
  assert.deepEqual(
    world.sockets[0].sent.map(({ error }) => error?.code),
    ['OPERATION_RESULT_UNKNOWN'],
  );
});
