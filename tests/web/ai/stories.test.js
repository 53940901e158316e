import assert from 'node:assert/strict';
import { test } from 'node:test';

import { createShelf } from '../../../web/ai/stories/shelf.js';
import { meaningHints } from '../../../web/ai/stories/word-choice.js';
import { fillWords, parseWords } from '../../../web/ai/stories/words.js';
import { wordsMissingFrom } from '../../../web/lib/story-text.js';
import { storyOf } from '../../services/ai-provider.js';
import { createDevice } from '../support/device.js';
import { gatewayWith, refusalOf } from './support.js';

const wordList = (count) => Array.from({ length: count }, (_, index) => `word${index}`);
const targetsOf = (request) => request.question.targets.map(({ word }) => word);

test('words are split at every separator, and a fill keeps the first 200', () => {
  assert.deepEqual(parseWords('a，look up；\r\nA; a,,'), ['a', 'look up', 'A']);
  assert.deepEqual(fillWords('b, a', ['a', 'c']), {
    words: ['b', 'a', 'c'],
    message: '已填入 2 项，当前共 3 项',
  });
  const { words, message } = fillWords('mine', wordList(201));
  assert.deepEqual(
    [words[0], words.length, message],
    ['mine', 200, '已填入前 200 项，另有 2 项超出本次上限'],
  );
});

test("a story's meaning hints carry no rare-sense marks", () => {
  const words = [
    { word: 'case', meaning: 'n. 僻：论据，理由\nn. 情况；案件' },
    { word: 'apple', meaning: 'n. 苹果' },
  ];
  const app = /** @type {App} */ (
    /** @type {unknown} */ ({
      book: { words: () => words },
      studyItems: { loadedItems: () => [] },
      state: { marks: {} },
    })
  );
  assert.deepEqual(meaningHints(app, ['case', 'apple']), [
    { word: 'case', meaning_zh: 'n. 论据；理由；情况；案件' },
    { word: 'apple', meaning_zh: 'n. 苹果' },
  ]);
});

test('a word counts only when it stands whole in the English of a story', () => {
  const story = '# ink\n## English Story\nThe Takeoff at one o’clock. Look\nup, C++!\n## 中文译文\nquill';
  const words = ['take', 'takeoff', "o'clock", 'look up', 'c++', 'ink', 'quill', 'a.'];
  assert.deepEqual(wordsMissingFrom(words, story), ['take', 'ink', 'quill', 'a.']);
});

test('a supplement is written only when more than one word in twenty is missing', async (t) => {
  const { provider, cloud } = await gatewayWith(t);
  for (const [leftOut, stories, missing] of [
    [5, 2, 5],
    [6, 3, 0],
  ]) {
    const skipped = wordList(leftOut);
    provider.always((request) => {
      const targets = targetsOf(request);
      return storyOf(
        targets.length === leftOut ? targets : targets.filter((word) => !skipped.includes(word)),
      );
    });
    const result = await cloud.generateAiStory(wordList(100), 'beginner', undefined, [
      { word: 'Word0', meaningZh: '零' },
    ]);
    assert.deepEqual(
      [result.articles.length, result.missing_count, result.incomplete],
      [stories, missing, false],
    );
  }
  assert.deepEqual(provider.requests.at(-1).question.targets[0], { word: 'word0', meaning: '零' });
});

test('a part is tried three times, a lost answer costs nothing, and the other parts survive', async (t) => {
  const { provider, cloud, device } = await gatewayWith(t);
  provider.always((request) =>
    targetsOf(request).includes('word120') ? '# No story' : storyOf(targetsOf(request)),
  );
  device.network.intercept(/ai-gateway/, (send) => send());
  device.network.dropReply(/ai-gateway/);

  const error = await refusalOf(cloud.generateAiStory(wordList(121)));
  assert.equal(error.message, '第 3/3 篇生成失败：AI 返回的故事结构不完整，请重试');
  const { articles, incomplete, usage } = error.partialResult;
  assert.deepEqual(
    [articles.map((story) => story.words.length), incomplete, usage.limit],
    [[41, 40], true, 200],
  );
  assert.deepEqual([provider.requests.length, device.delays.sort()], [5, [2200, 900, 900]]);
});

test('a batch is its planner’s, for the planned words, and within the daily limit', async (t) => {
  const { services, cloud } = await gatewayWith(t, { dailyLimit: 2 });
  assert.equal((await refusalOf(cloud.generateAiStory(wordList(121)))).code, 'DAILY_LIMIT');

  const words = wordList(3);
  const { batch_token } = await cloud.aiGatewayRequest('story-plan', { words, level: 'advanced' });
  const stranger = createDevice(services, await services.createUser()).cloud;
  for (const [caller, action, change] of [
    [stranger, 'story-part', {}],
    [cloud, 'story-part', { part_index: 1 }],
    [cloud, 'story-part', { words: ['other'] }],
    [cloud, 'story-supplement', { words: ['other'] }],
  ]) {
    const request = caller.aiGatewayRequest(action, { batch_token, part_index: 0, words, ...change });
    assert.equal((await refusalOf(request)).code, 'INVALID_STORY_BATCH');
  }
});

test('each story is saved once, in whatever order they finish, and a failed write is tried again', async (t) => {
  t.mock.method(console, 'warn', () => {});
  const written = [];
  let [nextId, isFull] = [0, true];
  const shelf = createShelf({
    createId: () => `id${nextId++}`,
    async save({ id, content }) {
      if (isFull && content === 'first') throw new Error('full');
      written.push(`${id} ${content}`);
    },
  });
  const [first, second] = ['first', 'second'].map((content) => ({ content, words: [content] }));
  const both = { articles: [first, second] };
  await shelf.store({ articles: [second] });
  await shelf.store(both);
  assert.equal(shelf.describe(both).saved_count, 1);
  isFull = false;
  await shelf.store(both);
  await shelf.store(both);
  assert.deepEqual(written, ['id0 second', 'id1 first']);
});
