import assert from 'node:assert/strict';
import { test } from 'node:test';

import { deferred } from '../../web/lib/async.js';
import { MESSAGES, startAiProvider, storyOf } from '../services/ai-provider.js';
import { launchApp, waitUntil } from './support/index.js';

const WORDS = Array.from({ length: 121 }, (_, index) => `word${index}`);

const open = (app, route) => app.page.evaluate((to) => globalThis.LumaquillApp.navigateTo(to), route);

async function order(app, words) {
  await app.type('#aiStoryWords', words.join('，'));
  await app.clickText('生成记忆故事');
}

function savedArticles(app) {
  return app.page.evaluate(() => {
    const { articles, getOwnerId } = globalThis.LumaquillApp;
    return articles.library.list(getOwnerId());
  });
}

async function launchAt(t, route, options) {
  const app = await launchApp(t, options);
  await app.click('[data-route="me"]');
  await open(app, route);
  return app;
}

test('121 words make three stories, and cancelling after two keeps two', async (t) => {
  const provider = await startAiProvider(t);
  const app = await launchAt(t, 'ai-story', { role: 'student' });
  await order(app, ['one', 'two']);
  await app.waitForToast('请至少输入 3 个单词或词组');
  await order(app, WORDS);
  await app.waitForText('AI 服务待配置');

  await provider.configure(app.services);
  let lastPart = deferred();
  provider.always(async ({ question }) => {
    const words = question.targets.map(({ word }) => word);
    if (words.includes('word120')) await lastPart.promise;
    return storyOf(words, '<img src=x onerror=fail()> Title');
  });
  await app.clickText('生成记忆故事');
  await app.waitForText('已生成 2/3 篇，可先阅读');
  await app.waitForText('已保存 2 篇');
  await app.clickText('☆ 收藏文章');
  await app.waitForToast('文章已收藏');

  // The run goes on while the learner is elsewhere.
  await open(app, 'home');
  lastPart.resolve();
  await waitUntil(async () => (await savedArticles(app)).length === 3);
  await open(app, 'ai-story');
  await app.waitForText('已保存 3 篇到本机文章库，共覆盖 121 个词');
  await app.waitForText('中转 1 · scripted-model · 今日 3/200');
  await app.waitForText('<img src=x onerror=fail()> Title');
  await app.waitForText('★ 已收藏');

  lastPart = deferred();
  await app.clickText('生成记忆故事');
  await app.waitForText('已生成 2/3 篇');
  await app.clickText('取消生成');
  await app.waitForText('已取消生成；已完成的 2 篇已保存在本机。');
  lastPart.resolve();
  await app.restart();
  await app.click('[data-route="me"]');
  const saved = await savedArticles(app);
  assert.deepEqual([saved.length, saved.filter((article) => article.favorite).length], [5, 1]);
});

test("the learner's own relay writes parts of sixty words, and a refusal keeps what is done", async (t) => {
  const provider = await startAiProvider(t);
  const app = await launchAt(t, 'ai-story', { role: 'admin', env: provider.hostEnv });
  const { baseUrl, model, key: apiKey } = provider;
  await app.page.evaluate(
    async (relay) => {
      await globalThis.LumaquillApp.cloud.refreshLocalAiAccess();
      await globalThis.LumaquillApp.cloud.saveLocalAiProviderConfig(relay);
    },
    { useLocal: true, apiFormat: MESSAGES, baseUrl, model, apiKey },
  );
  const targetsOf = ({ text }) => text.match(/^\w+(?=\t)/gm);
  provider.always((request) =>
    targetsOf(request).length > 1 ? storyOf(targetsOf(request)) : { status: 401 },
  );

  await order(app, WORDS);
  await app.waitForText('第 3/3 篇生成失败：中转请求失败；已完成的 2 篇已保存在本机，可稍后重新生成补齐。');
  assert.deepEqual(provider.requests.map((request) => targetsOf(request).length).sort(), [1, 60, 60]);
});
