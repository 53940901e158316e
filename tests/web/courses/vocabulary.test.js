import assert from 'node:assert/strict';
import { test } from 'node:test';
import { resultPage } from '../../../web/courses/vocabulary/overview-view.js';
import { changeLabel, valueLabel } from '../../../web/courses/vocabulary/records.js';
import { createRunner } from '../../../web/courses/vocabulary/runner.js';
import { withMatch } from '../../../web/courses/vocabulary/running-test.js';
import { markupText } from '../../../web/lib/html.js';

const QUESTION = {
  sessionId: 'session',
  testType: 'reading_vst_basic',
  interactionVersion: 'instant-v1',
  item: { id: 'item' },
  preparedFeedback: { itemId: 'item', correctOption: 'a' },
};

/** A started test on a clock that only the test moves. Answers get no reply unless `world.reply` gives one. */
async function startTest(t) {
  t.mock.timers.enable({ apis: ['setTimeout', 'Date'] });
  const state = { route: 'vocabulary-test-run', ui: {} };
  const world = { visible: true, sent: [], notices: [], reply: () => new Promise(() => {}) };
  const record = (...request) => world.sent.push(request);
  const render = () => runner.syncTimer(world.visible);
  const runner = createRunner({
    cloud: {
      startVocabularyTest: async () => QUESTION,
      pauseVocabularyTest: async (_session, _item, activeMs) => record('pause', activeMs),
      resumeVocabularyTest: async (_session, _type, clock) => record('resume', clock.activeMs) && QUESTION,
      answerVocabularyTest: (_session, answer) =>
        record(answer.responseType, answer.activeMs) && world.reply(),
    },
    getState: () => state,
    getOwnerId: () => 'ann',
    fence: () => () => true,
    notify: (message) => world.notices.push(message),
    saveState() {},
    onTick() {},
    onStarted: render,
    render,
  });
  const pass = async (milliseconds) => {
    await new Promise(setImmediate);
    t.mock.timers.tick(milliseconds);
    await new Promise(setImmediate);
  };
  await runner.start(QUESTION.testType, false);
  return { runner, world, pass, render };
}

for (const [elapsed, expected] of [
  [9900, 'answered'],
  [10_000, 'timeout'],
]) {
  test(`an option chosen after ${elapsed} ms is sent as "${expected}"`, async (t) => {
    const { runner, world } = await startTest(t);
    t.mock.timers.setTime(elapsed);
    runner.answer('answered', 'a');
    assert.deepEqual(world.sent, [[expected, elapsed]]);
    assert.equal(runner.current().feedback.answers[0].isCorrect, expected === 'answered');
  });
}

test('a minute out of sight leaves the question the time it had', async (t) => {
  const { world, pass, render } = await startTest(t);
  await pass(4000);
  for (const [visible, milliseconds] of [
    [false, 60_000],
    [true, 5999],
  ]) {
    world.visible = visible;
    render();
    await pass(milliseconds);
  }
  assert.deepEqual(world.sent.flat(), ['pause', 4000, 'resume', 4000]);
  await pass(1);
  assert.deepEqual(world.sent.at(-1), ['timeout', 10_000]);
});

test('an answer that was not saved can be given again, and the wait is not counted', async (t) => {
  const { runner, world, pass } = await startTest(t);
  world.reply = () => Promise.reject(new Error('断网'));
  await pass(2000);
  await runner.answer('answered', 'b');
  assert.deepEqual([world.notices, runner.current().feedback], [['答案保存失败：断网'], null]);
  await pass(60_000);
  await runner.answer('answered', 'b');
  assert.deepEqual(world.sent.flat(), ['answered', 2000, 'resume', 2000, 'answered', 2000]);
});

test('a word matches one meaning at a time', () => {
  assert.deepEqual(withMatch({ t1: 'cat', t2: 'dog' }, 't3', 'cat'), { t2: 'dog', t3: 'cat' });
  assert.deepEqual(withMatch({ t1: 'cat' }, 't1', ''), {});
});

test('a result is compared only with one that was measured in the same way', () => {
  const size = (value, more) => ({
    test_type: 'reading_vst_basic',
    estimated_vocabulary_size: value,
    ...more,
  });
  const records = [
    size(5200),
    size(9000, { dataset_version: 'old' }),
    size(100, { test_type: 'reading_vst_20k' }),
    size(4000),
  ];
  assert.deepEqual(
    records.map((record) => changeLabel(record, records)),
    ['', '', '', '较上次 -1,200'],
  );
});

test('a level is named by its method, and the top one recommends the standard test', () => {
  const level = (value, algorithm_version) => ({
    id: 'it',
    highest_mastered_level: value,
    algorithm_version,
  });
  const levels = [
    level(0),
    level(3000),
    level(0, 'lumaquill_original_1'),
    level(3000, 'lumaquill_original_1'),
  ];
  assert.deepEqual(levels.map(valueLabel), ['<1K', '3K', '未达第1级', '3级']);
  const recommends = (value) =>
    markupText(resultPage('it', { records: [level(value)] })).includes('进行标准测试');
  assert.deepEqual([4000, 5000].map(recommends), [false, true]);
});
