import assert from 'node:assert/strict';
import { test } from 'node:test';
import * as engine from '../../../web/study/engine/index.js';

process.env.TZ = 'Europe/Berlin';
const DAY = 86_400_000;
const at = (text) => new Date(text).getTime();
const START = at('2026-10-05T10:00');
const words = (count) => Array.from({ length: count }, (_, index) => ({ wordId: `w${index}` }));
const PASSED = { day0Pass1Completed: true, day0Pass2Completed: true, day0Pass3Completed: true };
const learnt = (fields) => ({
  wordId: 'w0',
  firstStudied: START,
  masteryStage: 'consolidating',
  ...PASSED,
  ...fields,
});

/** Answers one word's questions in turn, and returns the result of each. */
function study(mode, progress, answers, now = START) {
  let session = engine.createSession({ mode, items: words(1), progressById: { w0: progress } });
  return answers.map((firstAttemptCorrect) => {
    const result = engine.applyAnswer({ session, progress, firstAttemptCorrect, now });
    progress = result.progress;
    session = engine.advanceSession(result.session);
    return result;
  });
}

test('the study day turns at 04:00, also across a clock change', () => {
  assert.equal(engine.getCurrentStudyDay(at('2026-10-25T03:59')), '2026-10-24');
  assert.equal(engine.getCurrentStudyDay(at('2026-10-25T04:00')), '2026-10-25');
  assert.equal(engine.nextNaturalDay(at('2026-10-24T23:00')), at('2026-10-25T04:00'));
  assert.equal(engine.addStudyDays('2026-03-28', 1), '2026-03-29');
});

test('three passes, with a retry after an error, lead to a review on the next study day', () => {
  const results = study('new', null, [true, false, true, true]);
  const asked = results.map(({ event }) => `${event.pass_number} ${event.direction}`);
  assert.deepEqual(asked, ['1 en_to_zh', '2 en_to_zh', '2 en_to_zh', '3 zh_to_en']);
  assert.deepEqual(
    results.map(({ dailyDelta }) => dailyDelta.newWords),
    [1, 0, 0, 0],
  );
  assert.deepEqual(
    results.map(({ session }) => engine.sessionTaskProgress(session).completed),
    [0, 0, 0, 1],
  );

  const { progress } = results.at(-1);
  assert.equal(engine.isDue({ ...progress, nextDue: 1 }, '2026-10-05'), false);
  assert.equal(engine.isDue(progress, '2026-10-06'), true);
  const [review] = study('review', progress, [true], START + DAY);
  assert.equal(
    review.progress.nextDue,
    START + 3 * DAY,
    'a word that was hard to learn returns after two days',
  );
});

test('a pass comes back after enough different other items, or at the end', () => {
  const repeats = engine.createSession({ items: words(20) });
  repeats.queue.splice(2, 0, repeats.queue[1], repeats.queue[1]);
  const cases = [
    [engine.createSession({ items: words(20) }), 0, 7],
    [engine.createSession({ items: words(20) }), 1, 9],
    [repeats, 0, 9],
    [engine.createSession({ items: words(3) }), 0, 3],
  ];
  for (const [session, draw, position] of cases) {
    const { queue } = engine.applyAnswer({ session, firstAttemptCorrect: true, random: () => draw }).session;
    assert.equal(
      queue.findIndex((item) => item.passNumber === 2),
      position,
    );
  }
});

test('correct reviews run 3, 7, 30 and 120 days; weak practice leaves the streak alone', () => {
  let progress = learnt({ nextDue: START + DAY });
  const steps = [1, 2, 3, 4].map(() => {
    const now = progress.nextDue;
    [{ progress }] = study('review', progress, [true], now);
    return `${(progress.nextDue - now) / DAY} ${progress.masteryStage}`;
  });
  assert.deepEqual(steps, ['3 consolidating', '7 consolidating', '30 mastered', '120 mastered']);
  assert.equal(study('weak', progress, [false])[0].progress.reviewCorrectStreak, 4);
});

test('a lapse drops the stage and stays due until both relearning steps are right', () => {
  const now = START + 200 * DAY;
  const before = learnt({
    reviewStage: 6,
    masteryStage: 'mastered',
    nextDue: now,
    actualReviewedAt: START + DAY,
  });
  const steps = study('review', before, [false, false, true, true], now).map(({ event, progress }) => [
    event.direction,
    progress.reviewStage,
    progress.masteryStage,
    progress.weaknessScore,
    progress.lapseCount,
    engine.isDue(progress, now),
  ]);
  assert.deepEqual(steps, [
    ['zh_to_en', 4, 'learning', 4, 1, true],
    ['en_to_zh', 4, 'learning', 7, 1, true],
    ['en_to_zh', 4, 'learning', 7, 1, true],
    ['zh_to_en', 4, 'mastered', 7, 1, false],
  ]);
});

test('an answer changes none of its inputs, and a second one to the same question is refused', () => {
  const input = {
    session: engine.createSession({ items: words(2) }),
    progress: learnt({ day0Pass3Completed: false }),
  };
  const copy = structuredClone(input);
  const { session } = engine.applyAnswer({ ...input, firstAttemptCorrect: false, reuseContentPool: true });
  assert.deepEqual(input, copy);
  assert.throws(() => engine.applyAnswer({ session, firstAttemptCorrect: true }), /当前题目状态无效/);
});

test('only words from before the passes existed are taken as having finished them', () => {
  const old = { word_id: 'w', first_studied_at: '2026-01-01T00:00:00Z' };
  const cases = [
    [old, true],
    [{ ...old, scheduler_schema_version: 6 }, false],
    [{ ...old, first_studied_at: '2026-09-01T00:00:00Z' }, false],
    [{ phrase_id: 'p', first_studied_at: old.first_studied_at }, false],
  ];
  for (const [row, passed] of cases) assert.equal(engine.day0Passed(engine.normalizeProgress(row)), passed);
});

test('a record is read as it stands only while every field is sound; any unsound one has it rebuilt', () => {
  const now = Date.parse('2026-12-01T12:00:00Z');
  const sound = engine.normalizeProgress({ wordId: 'w1', firstStudied: now, day0_pass1_completed: true });
  assert.equal(engine.normalizeProgress(sound, now, false), sound);
  assert.equal(engine.nextIncompletePass(sound), 2);
  const unsound = [
    ['contentId', 'w2'],
    ['day0Pass3Completed', 1],
    ['lapseCount', -1],
    ['relearningStep', '1'],
    ['weaknessScore', null],
    ['schedulerSchemaVersion', 5],
    ['nextDue', null],
    ['actualReviewedAt', Number.NaN],
    ['masteryStage', ''],
    ['learningStage', 'review'],
  ];
  for (const [field, value] of unsound) {
    const record = { ...sound, [field]: value };
    assert.notEqual(engine.normalizeProgress(record, now, false), record, field);
  }
});
