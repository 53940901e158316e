import assert from 'node:assert/strict';
import { test } from 'node:test';
import { startAiProvider } from '../../services/ai-provider.js';
import { launchApp, waitUntil } from '../support/index.js';

const FIELD = '#globalLookup input';
const FIRST_RESULT = '.lookup-result:first-child strong';
const EXAMPLE_SHEET = '.example-lookup';

async function launchWithPack(t) {
  const app = await launchApp(t, { role: 'user' });
  const installed = () =>
    app.page.evaluate(() => LumaquillSearchPack.status().then((pack) => pack.installed));
  await waitUntil(installed, 'the silent install');
  await waitUntil(() => app.page.evaluate(() => LumaquillApp.library.isReady()), 'the book');
  return app;
}

async function pressControlK(app) {
  await app.page.keyboard.down('Control');
  await app.press('k');
  await app.page.keyboard.up('Control');
  await app.waitForText('全局查词');
}

async function search(app, query, best) {
  await app.type(FIELD, query);
  await app.waitForText(new RegExp(`^${best}$`), FIRST_RESULT);
  await app.waitForText(/条结果|离线结果/, '.lookup-status');
}

async function openFirstResult(app) {
  await app.click(FIRST_RESULT);
  await app.waitForText('词条详情');
  await app.waitForNoText('全局查词');
}

test('with the services stopped, words are found despite typos, opened and remembered', async (t) => {
  const app = await launchWithPack(t);
  await app.services.kill();
  await pressControlK(app);
  const found = { Ｃａｔ: 'cat', elephnat: 'elephant', 苹果: 'apple', 'look froward to': 'look forward to' };
  for (const [query, best] of Object.entries(found)) await search(app, query, best);
  await app.waitForText('当前为离线结果；联网后可查全部词库');

  await openFirstResult(app);
  await app.waitForText(/look forward to[^]*盼/, '#content');
  await app.clickText('完成查看');
  await app.waitForText('look forward to', FIRST_RESULT);
  await app.type(FIELD, 'qqqqzzzz');
  await app.waitForText(/请检查网络后重试\s+暂时无法查词/);

  await app.restart();
  await app.click('#desktopSearchButton');
  await app.click('[data-lookup-history]', 'look forward to');
  await app.clickText('完成查看');
  await app.clickText('删除 look forward to');
  await app.waitForNoText('最近查过');
  await app.press('Escape');
  await app.waitForNoText('全局查词');
});

test('a word tapped in a sentence shows the entry of which it is a form', async (t) => {
  const app = await launchWithPack(t);
  await pressControlK(app);
  await search(app, 'professor', 'professor');
  await openFirstResult(app);
  await app.waitForText('The professor studies');

  await app.services.kill();
  await app.click('[data-example-word="studies"]');
  await app.waitForText(/^study\s+例句词形：studies[^]*学习/, EXAMPLE_SHEET);
  await app.clickText('查看完整详情');
  await app.waitForNoText('professor', '#content');
  await app.clickText('完成查看');
  await app.waitForText('例句词形：studies', EXAMPLE_SHEET);
  await app.press('Escape');
  await app.waitForNoText('例句词形');
  assert.equal(await app.page.$('.example-word.is-active'), null);
});

test('the quick list opens the lookup on its word, and pulling the page down opens it empty', async (t) => {
  const app = await launchWithPack(t);
  await app.click('[data-route="quick"]');
  await app.click('[data-action="quick-actions"]');
  const word = await app.text('.word-row-word strong');
  await app.click('[data-action="quick-lookup"]');
  await app.waitForText(word, FIRST_RESULT);
  await app.click('[data-global-lookup-close]');

  const pull = (distance) =>
    app.page.evaluate((clientY) => {
      const target = document.querySelector('#content h1');
      const touch = (type, y) => {
        const touches = [new Touch({ identifier: 1, target, clientY: y })];
        target.dispatchEvent(new TouchEvent(type, { bubbles: true, touches }));
      };
      touch('touchstart', 0);
      touch('touchmove', clientY);
      const hint = document.querySelector('.lookup-pull').textContent;
      touch('touchend', clientY);
      return [hint, Boolean(document.querySelector('#globalLookup'))];
    }, distance);
  assert.deepEqual(await pull(100), ['下拉查词', false]);
  assert.deepEqual(await pull(110), ['松开查词', true]);
});

test('a reader may ask the AI for an unknown word, within the quota and only once', async (t) => {
  const app = await launchWithPack(t);
  const provider = await startAiProvider(t);
  await provider.configure(app.services, { dailyLimit: 1 });
  const tap = (word) =>
    app.page.evaluate((exampleWord) => {
      const button = document.body.appendChild(document.createElement('button'));
      Object.assign(button.dataset, { exampleWord });
      return LumaquillApp.lookup.lookupWord(button);
    }, word);

  await tap('Jabberwock');
  await app.waitForText(/暂未收录\s+今日剩余 1 \/ 1 次/, EXAMPLE_SHEET);
  // After some failures the gateway refuses the operation, and the page must begin another.
  provider.always({ json: { unknown: true } });
  await waitUntil(async () => {
    await app.clickText('AI翻译');
    await app.waitForText(/./, '.word-translation-error:not([hidden])');
    return (await app.text(EXAMPLE_SHEET)).includes('多次翻译失败');
  }, 'the retry limit');
  provider.reply({ json: { meaning_zh: '炸脖龙' } });
  await app.clickText('AI翻译');
  await app.waitForText(/炸脖龙\s+今日剩余 0 \/ 1 次$/, EXAMPLE_SHEET);

  await tap('jabberwock');
  await app.waitForText('炸脖龙', EXAMPLE_SHEET);
  await tap('bandersnatch');
  await app.waitForText('今日剩余 0 / 1 次', EXAMPLE_SHEET);
  assert.ok(await app.page.$('[data-action="translate-word"]:disabled'));
});
