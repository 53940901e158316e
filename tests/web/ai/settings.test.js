import assert from 'node:assert/strict';
import { test } from 'node:test';

import { checkedMicros } from '../../../web/lib/relay-settings.js';
import { launchServices } from '../../e2e/support/services.js';
import { createDevice } from '../support/device.js';

const KEY = 'own-relay-key-5566';
const RELAY = { useLocal: true, baseUrl: 'https://relay.example/v1/', model: 'small', apiKey: KEY };

test('amounts become millionths without rounding', () => {
  assert.deepEqual(['0.000001', '1.1', '1000000'].map(checkedMicros), [1, 1_100_000, 10 ** 12]);
  assert.throws(() => checkedMicros('1000000.000001'), /金额超出范围/);
  for (const amount of ['', '-1', '1e3', '0.0000001'])
    assert.throws(() => checkedMicros(amount), /最多六位小数/);
});

test('an own relay needs the right, keeps its key encrypted, and goes with the key', async (t) => {
  const services = await launchServices(t);
  const [admin, user] = [await services.createUser({ role: 'admin' }), await services.createUser()];
  const { cloud } = createDevice(services, user);
  const stored = () => cloud.platform.storage.getItem(`lumaquill_local_ai_custom_v2:${user.id}`);
  async function grant(allowed) {
    await createDevice(services, admin).cloud.setUserLocalAiAccess(user.id, allowed);
    await cloud.refreshLocalAiAccess();
  }

  await assert.rejects(cloud.saveLocalAiProviderConfig(RELAY), /未开通自定义 AI 接口权限/);
  await grant(true);
  for (const [change, refusal] of [
    [{ apiKey: '' }, /请填写 API 密钥/],
    [{ clearKey: true }, /不能同时更新并删除/],
    [{ baseUrl: 'http://relay.example' }, /必须使用 HTTPS/],
    [{ baseUrl: 'https://relay.example/v1/chat/completions/' }, /不要包含/],
    [{ apiFormat: 'other' }, /有效的接口协议/],
  ]) {
    await assert.rejects(cloud.saveLocalAiProviderConfig({ ...RELAY, ...change }), refusal);
  }

  await cloud.saveLocalAiProviderConfig(RELAY);
  await cloud.saveLocalAiProviderConfig({ useLocal: true, model: 'large' });
  assert.equal(cloud.getLocalAiProviderConfig().baseUrl, 'https://relay.example/v1');
  assert.equal(await cloud.ownRelayStore.readApiKey(user.id), KEY);
  assert.ok(!stored().includes(KEY));

  await grant(false);
  assert.deepEqual([cloud.getLocalAiProviderConfig(), cloud.localAiProviderKeyLastFour()], [null, '']);
  await grant(true);
  await cloud.saveLocalAiProviderConfig({ useLocal: false, clearKey: true });
  assert.equal(stored(), null);

  const legacy = { api_format: 'Anthropic', base_url: 'https://old.example/', apiKey: KEY, isDefault: true };
  cloud.platform.storage.setItem('lumaquill_local_ai_custom_v1', JSON.stringify(legacy));
  await cloud.migrateLegacyLocalAiProviderConfig();
  const { apiFormat, baseUrl, useLocal } = cloud.getLocalAiProviderConfig();
  assert.deepEqual([apiFormat, baseUrl, useLocal], ['anthropic_messages', 'https://old.example', true]);
  assert.equal(cloud.platform.storage.getItem('lumaquill_local_ai_custom_v1'), null);
});
