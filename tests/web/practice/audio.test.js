import assert from 'node:assert/strict';
import { test } from 'node:test';
import { setImmediate as settle } from 'node:timers/promises';
import { IDBFactory } from 'fake-indexeddb';

import { errorDetails, errorWith } from '../../../web/lib/errors.js';

import {
  createPlayer,
  itemKey,
  itemReference,
  normalizeSettings,
  restoreSpelling,
  segmentsFor,
} from '../../../web/practice/audio/core/index.js';
import { freshRound, isSpelledRight } from '../../../web/practice/audio/core/spelling.js';
import { create as createProgressStore } from '../../../web/practice/audio/progress-store.js';

const ITEMS = [
  { id: 'a', word: 'apple', meaning: 'n. 苹果；adj. 红色的', exampleEn: 'An apple a day.' },
  { id: 'b', word: 'tell sb/sth', meaning: '' },
];

/** A player on a clock that the test moves, whose voice takes 100 ms for anything. */
function playerOf(t, settings) {
  t.mock.timers.enable({ apis: ['setTimeout', 'Date'] });
  const [spoken, errors] = [[], []];
  const adapter = {
    preloadPronunciations: async () => {},
    speak: (text) => new Promise((resolve) => setTimeout(resolve, 100, spoken.push(text))),
  };
  const hooks = { resolveItem: async (item) => item, onChange() {}, onError: (error) => errors.push(error) };
  const player = createPlayer({ items: ITEMS, settings, adapter, ...hooks });
  async function pass(milliseconds, step = 50) {
    for (let passed = 0; passed < milliseconds; passed += step) {
      await settle();
      t.mock.timers.tick(step);
    }
    await settle();
  }
  player.play();
  return { player, adapter, spoken, errors, pass };
}

for (const [repeats, expected] of [
  [2, 'apple apple tell tell apple'],
  [0, 'apple apple apple apple apple'],
]) {
  test(`with repeats ${repeats} the player reads: ${expected}`, async (t) => {
    const { spoken, pass } = playerOf(t, { mode: 'rapid', repeats });
    await pass(4 * (100 + 650));
    assert.equal(spoken.map((text) => text.split(' ')[0]).join(' '), expected);
  });
}

test('after a pause the player repeats the broken segment, and waits only the rest of a gap', async (t) => {
  const { player, spoken, pass } = playerOf(t, {});
  async function pauseAfter(milliseconds) {
    await pass(milliseconds);
    player.pause();
    await pass(2000);
    player.play();
  }
  await pauseAfter(150);
  await pauseAfter(200 + 400);
  await pass(200);
  assert.deepEqual(spoken, ['apple', '苹果', '苹果', '红色的']);
  await pass(50);
  assert.equal(spoken.at(-1), 'apple');
});

test('the sleep timer and a failing voice each pause with their reason', async (t) => {
  const { player, adapter, errors, pass } = playerOf(t, {});
  const status = () => [player.snapshot().playing, player.snapshot().error];
  player.setSleepMinutes(15);
  player.setSleepMinutes(0);
  await pass(16 * 60_000, 60_000);
  player.setSleepMinutes(15);
  await pass(14 * 60_000, 60_000);
  assert.deepEqual(status(), [true, '']);
  await pass(60_000, 60_000);
  assert.deepEqual(status(), [false, '定时已结束']);

  adapter.speak = () => Promise.reject(new DOMException('', 'AbortError'));
  player.play();
  await pass(1000);
  assert.deepEqual([status(), errors], [[false, '播放已中断，点击继续'], ['播放已中断，点击继续']]);
});

test('stored settings of any kind become sound ones, and decide what is spoken', () => {
  assert.equal(normalizeSettings({ rate: 1.4 }).rate, 1.5);
  assert.equal(normalizeSettings({ repeats: 5 }, 'dictation').repeats, 2);
  assert.deepEqual(normalizeSettings({ repeats: -1, mode: 'loud', rate: '2' }), normalizeSettings(null));

  const segments = (item, settings, kind) => segmentsFor(item, normalizeSettings(settings, kind), kind);
  assert.deepEqual(segments(ITEMS[0], { rate: 1.5, accent: 'en-GB' }).slice(0, 2), [
    { text: 'apple', lang: 'en-GB' },
    { text: '苹果', lang: 'zh-CN', rate: 0.9 },
  ]);
  assert.equal(segments(ITEMS[0], { mode: 'advanced' })[1].text, 'An apple a day.');
  assert.deepEqual(segments(ITEMS[1], { mode: 'advanced' }), [
    { text: 'tell somebody, something', lang: 'en-US' },
  ]);
  assert.throws(() => segments(ITEMS[1], { dictationMode: 'meaning' }, 'dictation'), /暂无释义/);
});

test('a reference names an own book’s item by its place, and carries the text of one without an id', () => {
  const id = crypto.randomUUID();
  const own = { wordId: id, word: 'bank', userWordbookId: 'book', revisionId: 'rev', revisionItemId: 'item' };
  assert.equal(itemKey(own), 'word:user:book:rev:item');
  assert.equal(itemReference(own).word, undefined);
  assert.deepEqual(itemReference({ contentType: 'phrase', word: 'go on', meaning: '继续' }), {
    key: 'phrase:go on',
    contentType: 'phrase',
    id: 'go on',
    word: 'go on',
    meaning: '继续',
  });
});

test('spelling forgives typography and nothing else', () => {
  for (const [typed, word, expected] of [
    [' Well‐Known ', 'well-known', true],
    ['ｏｎｅ’s  own', "one's own", true],
    ['well known', 'well-known', false],
    [' ', '', false],
  ])
    assert.equal(isSpelledRight(typed, word), expected, typed);
});

test('a saved spelling round is resumed only when all of it fits the items', () => {
  const saved = { ...freshRound(ITEMS), started: true, answer: 'app', answered: 1 };
  assert.deepEqual(restoreSpelling(ITEMS, saved), saved);
  for (const damage of [
    { started: false },
    { index: 1 },
    { index: 9 },
    { mistakes: ['word:gone'] },
    { queue: null },
  ])
    assert.equal(restoreSpelling(ITEMS, { ...saved, ...damage }), null, JSON.stringify(damage));
});

test('each way the services say "stale" stops the checkpoint, and nothing else does', async () => {
  const cases = [
    [{ status: 409 }, true],
    [{ status: 400, code: 'PT409' }, true],
    [{ status: 400, code: '40001' }, true],
    [{ status: 503 }, false],
  ];
  for (const [refusal, isConflict] of cases) {
    const errors = [];
    const cloud = {
      getOwnAudioTrainingProgress: async () => [],
      saveAudioTrainingProgress: () => Promise.reject(errorWith('refused', refusal)),
    };
    const store = createProgressStore({
      getOwnerId: () => 'me',
      getSessionIdentity: () => 's',
      isSessionIdentityCurrent: () => true,
      cloud,
      indexedDB: new IDBFactory(),
      onError: (error) => errors.push(error),
    });
    await store.load();
    await store.save('dictation', { progress: { answer: 'wel' } });
    await store.flush();
    const label = JSON.stringify(refusal);
    assert.equal(store.hasConflict('dictation'), isConflict, label);
    assert.equal(errorDetails(errors[0]).code === '40001', isConflict, label);
    assert.equal(store.pending(), !isConflict, label);
    store.reset();
  }
});
