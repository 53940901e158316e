import assert from 'node:assert/strict';
import { test } from 'node:test';
import { authErrorMessage } from '../../../web/account/auth-errors.js';
import { render } from '../../../web/account/legal/index.js';
import { createConsentRecorder } from '../../../web/account/ui/consent.js';
import { markupText } from '../../../web/lib/html.js';

const VERSIONS = { termsVersion: 'r3', privacyVersion: 'r3' };
const RECEIPT = { ...VERSIONS, crossBorderConsent: true, acceptedAt: '2026-12-01', email: 'lan@example.com' };
const REGISTRATION = { user: { id: 'lan', email: 'Lan@example.com' } };

function setUp() {
  const stored = new Map();
  const storage = {
    getItem: (key) => stored.get(key) ?? null,
    setItem: (key, value) => stored.set(key, value),
    removeItem: (key) => stored.delete(key),
  };
  const cloud = {
    userId: '',
    accepted: [],
    sessionIdentity: () => ({ userId: cloud.userId }),
    isSessionIdentityCurrent: ({ userId }) => userId === cloud.userId,
    acceptLegalTerms: async () => cloud.accepted.push(cloud.userId),
  };
  return {
    cloud,
    stored,
    recorder: (versions = VERSIONS) => createConsentRecorder({ cloud, versions, storage }),
  };
}

test('the consent of an unconfirmed registration waits for that user to sign in', async () => {
  const { cloud, stored, recorder } = setUp();
  assert.equal((await recorder().recordAuthConsent(REGISTRATION, RECEIPT)).pending, true);
  cloud.userId = 'somebody-else';
  assert.equal((await recorder().syncPendingConsent()).pending, true);
  cloud.userId = 'lan';
  assert.deepEqual(await recorder().syncPendingConsent(), { recorded: true, pending: false });
  assert.deepEqual(cloud.accepted, ['lan']);
  assert.equal(stored.size, 0);
});

test('consent is never recorded for other versions or another address', async () => {
  const { cloud, recorder } = setUp();
  await assert.rejects(
    recorder().recordAuthConsent(REGISTRATION, { ...RECEIPT, email: 'x@example.com' }),
    /账号已变更/,
  );
  await recorder().recordAuthConsent(REGISTRATION, RECEIPT);
  cloud.userId = 'lan';
  const { pending, error } = await recorder({ ...VERSIONS, termsVersion: 'r4' }).syncPendingConsent();
  assert.deepEqual(
    [pending, error.message, cloud.accepted],
    [true, '请重新登录并确认当前协议与境外处理说明', []],
  );
});

test('the legal texts escape the configuration and read whole without it', () => {
  for (const kind of ['terms', 'privacy', 'cross-border']) {
    assert.match(markupText(render(kind, { operatorName: '<b>' })), /&lt;b&gt;/);
    assert.doesNotMatch(markupText(render(kind)), /undefined/);
  }
  assert.throws(() => render('constructor'), /未知协议类型/);
});

test('overlapping sign-in errors are told apart', () => {
  const cases = {
    'Unable to validate email address: invalid format': '请输入有效的邮箱地址',
    'A user with this email address has already been registered': '这个邮箱已被使用',
    'Email rate limit exceeded': '发送过于频繁，请稍后再试',
    'Password should be at least 6 characters': '密码至少需要 6 位',
    '': '请稍后重试',
  };
  for (const [message, shown] of Object.entries(cases))
    assert.equal(authErrorMessage(new Error(message)), shown);
});
