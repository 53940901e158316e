import assert from 'node:assert/strict';
import { test } from 'node:test';

import { startAiProvider } from '../services/ai-provider.js';
import { launchApp, signUp } from './support/index.js';

const SLOT = '[data-relay-slot="custom"]';

async function openFromMe(app, title) {
  await app.click('[data-route="me"]');
  await app.clickText(title);
}

async function fillIn(app, form, values) {
  for (const [name, value] of Object.entries(values)) await app.type(`${form} [name="${name}"]`, value);
}

async function save(app, form, toast) {
  await app.click(`${form} [type="submit"]`);
  await app.waitForToast(toast);
}

/** Saves, and expects the refusal under the field it is about, or at the end of the card without one. */
async function saveRefused(app, form, message, field) {
  await app.click(`${form} [type="submit"]`);
  await app.waitForText(message, `${form} [data-failure]`);
  const said = await app.page.$eval(
    `${form} [data-failure]`,
    (element, name) => {
      const control = name && element.closest('.field, .check')?.querySelector(`[name="${name}"]`);
      return {
        beside: name ? Boolean(control) : true,
        invalid: control?.getAttribute('aria-invalid') ?? null,
      };
    },
    field,
  );
  assert.deepEqual(said, { beside: true, invalid: field ? 'true' : null }, `${message} beside ${field}`);
}

test('an administrator sets a provider and a budget up, and the limits bite', async (t) => {
  const provider = await startAiProvider(t);
  const app = await launchApp(t, { role: 'admin' });
  await provider.trustIn(app.services);
  const translate = () =>
    app.page.evaluate(() =>
      globalThis.LumaquillApp.cloud.translateWord('quill').then(
        (answer) => answer.meaning_zh,
        (error) => error.code,
      ),
    );
  await openFromMe(app, '后台 AI 配置');
  await app.type('[data-relay-slot="mimo"] [name="model"]', 'unsaved');

  await fillIn(app, SLOT, { baseUrl: provider.baseUrl, model: provider.model });
  await app.click(`${SLOT} [name="enabled"]`);
  await saveRefused(app, SLOT, '启用接口前请填写 API 密钥', 'apiKey');
  for (const [field, value, message] of [
    ['baseUrl', 'http://relay.example', '接口地址必须使用 HTTPS，且不能包含账号、查询参数或锚点'],
    ['priority', '0', '优先级须为正整数'],
    ['outputPrice', '1.0000001', '金额须为 0–1000000 元，最多六位小数'],
  ]) {
    const before = await app.page.$eval(`${SLOT} [name="${field}"]`, (control) => control.value);
    await fillIn(app, SLOT, { [field]: value, apiKey: provider.key });
    await saveRefused(app, SLOT, message, field);
    await fillIn(app, SLOT, { [field]: before, apiKey: '' });
  }
  // The slot is saved and its prices are refused; the second try must not lose the key.
  await fillIn(app, SLOT, {
    apiKey: provider.key,
    monthlyLimit: '5',
    inputPrice: '2',
    cachedInputPrice: '3',
  });
  await saveRefused(app, SLOT, '缓存输入单价不能高于输入单价', 'cachedInputPrice');
  assert.equal(await translate(), 'AI_BUDGET_UNCONFIRMED');
  await fillIn(app, SLOT, { apiKey: '', cachedInputPrice: '', outputPrice: '8' });
  await save(app, SLOT, '已保存');
  assert.equal(await app.page.$eval(`${SLOT} [name="apiKey"]`, (field) => field.placeholder), '••••7391');
  assert.equal(
    await app.page.$eval('[data-relay-slot="mimo"] [name="model"]', (field) => field.value),
    'unsaved',
  );

  provider.reply({ status: 401 }, 'OK');
  await app.click(`${SLOT} button`, '测试');
  await app.waitForToast('中转 1：AI 接口的密钥无效');
  await app.click(`${SLOT} button`, '测试');
  await app.waitForToast('中转 1 · scripted-model 连接正常');

  // Another model needs its prices confirmed again, though they read the same.
  await fillIn(app, SLOT, { model: 'larger-model' });
  await save(app, SLOT, '已保存');
  provider.reply({ json: { meaning_zh: '羽毛笔' } });
  assert.equal(await translate(), '羽毛笔');

  await fillIn(app, '#totalBudget', { monthlyLimit: '0.001' });
  await save(app, '#totalBudget', '预算已保存');
  await app.waitForText('本月占用 ¥0.00072', '#totalBudget');
  assert.equal(await translate(), 'MONTHLY_LIMIT');

  await app.clickText('添加中转');
  const added = '[data-relay-slot^="relay_"]';
  await fillIn(app, added, { baseUrl: provider.baseUrl, model: 'spare', priority: '2' });
  await save(app, added, '已保存');
  const names = await app.page.$$eval('[data-relay-slot] h2', (titles) =>
    titles.map((title) => title.textContent),
  );
  assert.deepEqual(names, ['中转 1', '中转 2', '中转 4', '中转 3']);
});

test("an own relay's key survives a restart, is not readable, and is not another account's", async (t) => {
  const provider = await startAiProvider(t);
  const app = await launchApp(t, { role: 'admin', env: provider.hostEnv });
  await openFromMe(app, '本机 AI 接口');
  await app.waitForText('官方默认');
  await app.page.select('[name="source"]', 'local');
  await app.clickText('测试本机接口');
  await app.waitForToast('配置无效：请填写基础地址');
  await fillIn(app, '#ownRelayForm', {
    baseUrl: provider.baseUrl,
    model: provider.model,
    apiKey: provider.key,
  });
  await save(app, '#ownRelayForm', '本机 AI 配置已保存');

  await app.restart();
  await openFromMe(app, '本机 AI 接口');
  await app.waitForText('本机已保存 · 尾号 7391');
  assert.ok(!(await app.page.evaluate(() => JSON.stringify(localStorage))).includes(provider.key));
  provider.reply('OK');
  await app.clickText('测试本机接口');
  await app.waitForToast('中转 1 · scripted-model 连接正常');

  const other = await signUp(app.services, { role: 'admin' });
  await app.restart({ storage: { lumaquill_supabase_session_v1: JSON.stringify(other.session) } });
  await openFromMe(app, '本机 AI 接口');
  await app.waitForText('官方默认');
  assert.equal(await app.page.$eval('[name="baseUrl"]', (field) => field.value), '');
});
