import assert from 'node:assert/strict';
import { randomUUID } from 'node:crypto';
import { test } from 'node:test';

import { deferred } from '../../../web/lib/async.js';
import { launchServices } from '../../e2e/support/services.js';
import { waitUntil } from '../../e2e/support/wait.js';
import { MESSAGES, startAiProvider, translating } from '../../services/ai-provider.js';
import { createDevice } from '../support/device.js';
import { gatewayWith, refusalOf } from './support.js';

const MEANING = { json: { meaning_zh: 'n. 羽毛笔' } };

const spentBy = async (services, admin) =>
  (await createDevice(services, admin).cloud.getAiMoneyBudget()).configs.map((row) => row.used);

test('without a provider in service it says so', async (t) => {
  const services = await launchServices(t);
  const { cloud } = createDevice(services, await services.createUser());
  const standing = async () => {
    const { configured, enabled } = await cloud.getAssistantQuota();
    return [configured, enabled, (await refusalOf(cloud.translateWord('quill'))).code];
  };
  assert.deepEqual(await standing(), [false, false, 'AI_NOT_CONFIGURED']);
  await (await startAiProvider(t)).configure(services, { enabled: false });
  assert.deepEqual(await standing(), [true, false, 'AI_DISABLED']);
});

test('an operation is answered and paid for once, also when repeated meanwhile or after a crash', async (t) => {
  const prices = { monthlyLimit: 1, inputPrice: 2, cachedInputPrice: 0.5, outputPrice: 8 };
  const { services, provider, admin, cloud } = await gatewayWith(t, prices);
  const options = { operationId: randomUUID() };
  const slow = deferred();
  provider.reply(() =>
    slow.promise.then(() => ({ ...MEANING, usage: { input: 1000, cached: 400, output: 50 } })),
  );

  const twice = [cloud.translateWord('quill', options), cloud.translateWord('quill', options)];
  await waitUntil(() => provider.requests.length);
  slow.resolve();
  const [first, second] = await Promise.all(twice);
  assert.deepEqual(second, first);
  await services.kill();
  await services.restart();
  const third = await cloud.translateWord('Quill', options);
  assert.deepEqual([third.meaning_zh, third.quota.used, provider.requests.length], ['n. 羽毛笔', 1, 1]);
  assert.deepEqual(await spentBy(services, admin), [1800, 1800, 0, 0]);

  const conflict = await refusalOf(cloud.translateWord('ink', options));
  assert.equal(conflict.code, 'WORD_TRANSLATION_OPERATION_CONFLICT');
});

test('a call under way holds its share of the daily limit and of the budget', async (t) => {
  const { services, provider, admin, cloud } = await gatewayWith(t, {
    dailyLimit: 1,
    monthlyLimit: 9,
    outputPrice: 1000,
  });
  const adminCloud = createDevice(services, admin).cloud;
  await adminCloud.saveAiMoneyBudget({ scope: 'total', monthlyLimit: '3' });
  const slow = deferred();
  provider.reply(() => slow.promise.then(() => MEANING), MEANING);
  const running = cloud.translateWord('quill');
  await waitUntil(() => provider.requests.length);

  const overLimit = await refusalOf(cloud.translateWord('ink'));
  assert.deepEqual([overLimit.code, overLimit.data.quota.remaining], ['WORD_TRANSLATION_DAILY_LIMIT', 0]);
  assert.equal((await refusalOf(adminCloud.translateWord('ink'))).code, 'MONTHLY_LIMIT');
  slow.resolve();
  await running;
  await adminCloud.translateWord('ink');
});

test('slots serve by priority, and the next takes over from one that fails or is used up', async (t) => {
  const { services, provider, admin, cloud } = await gatewayWith(t, { dailyLimit: 1 });
  const second = await startAiProvider(t);
  await second.configure(services, { admin, slot: 'mimo', format: MESSAGES, dailyLimit: 2 });
  provider.reply({ status: 500 }, MEANING);
  second.always(MEANING);

  const served = [];
  for (const word of ['one', 'two', 'three']) served.push(await cloud.translateWord(word));
  assert.deepEqual(
    served.map(({ provider: slot, quota }) => `${slot} ${quota.used}/${quota.limit}`),
    ['mimo 1/3', 'custom 2/3', 'mimo 3/3'],
  );
});

test("a provider's failure is named, quotes nothing and takes no request", async (t) => {
  const { provider, cloud } = await gatewayWith(t);
  const rows = [
    [{ status: 401, body: { error: `Bad key ${provider.key}` } }, 502, 'PROVIDER_AUTH_FAILED'],
    [{ status: 429, body: { error: { code: 'insufficient_quota' } } }, 502, 'PROVIDER_BALANCE_EMPTY'],
    [{ status: 307, headers: { location: `${provider.baseUrl}/messages` } }, 502, 'PROVIDER_UNAVAILABLE'],
    [{ status: 200, body: '<html>' }, 502, 'PROVIDER_INVALID_FORMAT'],
    [{ end: 'filter' }, 422, 'PROVIDER_CONTENT_FILTER'],
    [{ json: { meaning_zh: '<img src=x>羽毛' } }, 502, 'PROVIDER_INVALID_FORMAT'],
    [{ json: { meaning_zh: 'a feather' } }, 502, 'PROVIDER_INVALID_FORMAT'],
    [{ status: 429, headers: { 'retry-after': '40' } }, 429, 'PROVIDER_RATE_LIMIT'],
  ];
  for (const [reply, status, code] of rows) {
    provider.reply(reply);
    const error = await refusalOf(cloud.translateWord('quill'));
    assert.deepEqual([error.status, error.code, error.data.quota.used], [status, code, 0]);
    assert.ok(!JSON.stringify(error.data).includes(provider.key));
  }
  const paused = await refusalOf(cloud.translateWord('quill'));
  assert.equal(paused.code, 'AI_RETRY_LATER');
  assert.ok(paused.retryAfter > 10 && paused.retryAfter <= 40);
});

test('a word that fails three times needs a new operation', async (t) => {
  const { provider, cloud } = await gatewayWith(t);
  const options = { operationId: randomUUID() };
  provider.reply('no', 'no', 'no', '```json\n{"meaning_zh": "羽毛笔"}\n```');
  for (let attempt = 0; attempt < 3; attempt++) await refusalOf(cloud.translateWord('quill', options));
  assert.equal((await refusalOf(cloud.translateWord('quill', options))).code, 'WORD_TRANSLATION_RETRY_LIMIT');
  assert.equal((await cloud.translateWord('quill')).meaning_zh, '羽毛笔');
});

test('a distinction is about the two words asked, and an ambiguous question is free', async (t) => {
  const { provider, cloud } = await gatewayWith(t);
  const ask = () =>
    cloud.generateWordDistinction({
      direction: 'zh-to-en',
      question: '适应',
      correct_word: 'adapt',
      selected_word: 'adopt',
      words: [{ meaning: '适应' }, { meaning: '采纳' }],
    });
  const notes = (meaning) => ({ meaning, collocation: 'a b', exampleEn: 'An example.', exampleZh: '例句。' });
  const whole = { correct: notes('适应'), selected: notes('采纳'), difference: '区别', usage: '提示' };
  provider.reply(
    { json: { ambiguous: true } },
    { json: { ...whole, difference: '长'.repeat(181) } },
    { json: whole },
  );

  assert.equal((await refusalOf(ask())).code, 'AMBIGUOUS_QUESTION');
  assert.equal((await refusalOf(ask())).code, 'PROVIDER_INVALID_FORMAT');
  const { distinction } = await ask();
  assert.deepEqual(
    distinction.words.map(({ word, meaning }) => word + meaning),
    ['adapt适应', 'adopt采纳'],
  );
  assert.deepEqual((await ask()).distinction, distinction);
  assert.equal((await cloud.getWordDistinctionQuota()).quota.used, 1);
});

test('an aligned translation joins back, whatever the model skips or adds', async (t) => {
  const { provider, cloud } = await gatewayWith(t);
  const aligned = { alignment: 'sentence-v1' };
  provider.reply({ json: { 1: '李先生\n来了。', 3: '再见。', 4: '多余的。' } }, { json: { 1: '他坐下。' } });
  const answer = await cloud.translateArticle('Mr. Li came. He\nsat.\n\n* * *\n\nBye.', aligned);
  assert.equal(answer.content, '李先生来了。他坐下。\n\n* * *\n\n再见。');
  assert.deepEqual(answer.sentencePairs[1], { en: 'He\nsat.', zh: '他坐下。' });
  assert.equal(answer.paragraphPairs.length, 3);

  provider.reply({ json: { 1: 'Still 中文' } }, { json: {} });
  const intoEnglish = { ...aligned, targetLanguage: 'en', lineBreaks: true, operationId: randomUUID() };
  const failed = await refusalOf(cloud.translateArticle('你好。再见。\n第二段', intoEnglish));
  assert.equal(failed.code, 'PROVIDER_INVALID_FORMAT');

  provider.always(translating());
  const retried = await cloud.translateArticle('你好。再见。\n第二段', intoEnglish);
  assert.equal(retried.content, 'Translated. Translated.\n\nTranslated.');

  const calls = provider.requests.length;
  const long = await cloud.translateArticle('This sentence is here. '.repeat(900), aligned);
  assert.deepEqual(
    [long.sentencePairs.length, provider.requests.length - calls, long.quota.used],
    [900, 3, 3],
  );
});
