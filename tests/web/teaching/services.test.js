// What the services work out from a learner's records, asked for through the page's client.
import assert from 'node:assert/strict';
import { randomUUID } from 'node:crypto';
import { test } from 'node:test';

import { studentCalls } from '../../../web/backend/client/calls/students.js';
import { DAY_MS, addDateKey, currentStudyDay } from '../../../web/lib/dates.js';
import { lastActiveDay } from '../../../web/lib/day-counters.js';
import * as engine from '../../../web/study/engine/index.js';
import { attentionScore } from '../../../web/study/records/attention.js';
import { progressFromRemote } from '../../../web/sync/download/remote-progress.js';
import { create as createLearningData } from '../../../web/teaching/student/learning-data.js';
import { useServices } from '../backend/devices.js';

const signUp = useServices();
const ago = (days) => new Date(Date.now() - days * DAY_MS).toISOString();
const dayAgo = (days) => addDateKey(currentStudyDay(), -days);
const PASSED = { day0_pass1_completed: true, day0_pass2_completed: true, day0_pass3_completed: true };

function insert({ cloud, user }, table, rows) {
  return cloud.rest(table, { method: 'POST', body: rows.map((row) => ({ user_id: user.id, ...row })) });
}

async function wordIds({ cloud }, ...lemmas) {
  const words = await cloud.rest(`words?select=id,lemma&lemma=in.(${lemmas})`);
  return lemmas.map((lemma) => words.find((word) => word.lemma === lemma).id);
}

function study({ cloud }, daysAgo, studySeconds = 60) {
  return cloud.applyDailyIncrement({ id: randomUUID(), day: dayAgo(daysAgo), delta: { studySeconds } });
}

test("the teacher's list of weak words is the student's own", async () => {
  const teacher = await signUp({ role: 'teacher' });
  const student = await signUp({ teacher: teacher.user });
  const variations = {
    weakness_score: [0, 2, 5],
    wrong_count: [0, 1, 2],
    last_result: ['wrong', 'correct'],
    last_weak_event_at: [ago(0), ago(12), ago(100)],
    next_due_at: [ago(3), ago(-3)],
    review_correct_streak: [0, 3],
  };
  const cases = Object.entries(variations).reduce(
    (rows, [column, values]) => rows.flatMap((row) => values.map((value) => ({ ...row, [column]: value }))),
    [{ ...PASSED, mastery_stage: 'consolidating', review_count: 4, first_studied_at: ago(200) }],
  );
  const words = await student.cloud.rest(`words?select=id&limit=${cases.length}`);
  const rows = cases.map((row, index) => ({ ...row, word_id: words[index].id }));
  await insert(student, 'user_word_progress', rows);

  const expected = rows.filter((row) => {
    const record = progressFromRemote(engine, { type: 'word', id: row.word_id }, row, {}, 0);
    return attentionScore(engine, record, currentStudyDay(), Date.now()) >= engine.WEAKNESS_THRESHOLD;
  });
  const marked = expected.pop();
  await insert(student, 'user_word_marks', [
    { word_id: marked.word_id, is_mastered_override: true, updated_at: ago(0) },
  ]);

  const ids = (list) => list.map((row) => row.word_id).sort();
  assert.deepEqual(ids(await teacher.cloud.getStudentWeakItems(student.user.id)), ids(expected));
});

test('the diagnosis and the error summary count the answers that stand', async () => {
  const learner = await signUp();
  assert.equal((await learner.cloud.getLearningDiagnosisFacts()).has_learning_data, false);

  const [adapt, adopt, river] = await wordIds(learner, 'adapt', 'adopt', 'river');
  const answer = (word_id, direction, correct, daysAgo, more) => ({
    ...{ event_id: randomUUID(), word_id, direction, mode: 'review', created_at: ago(daysAgo) },
    ...{
      first_attempt_correct: correct,
      response_time_ms: 2000,
      first_clicked_option_word_id: null,
      voided_at: null,
    },
    ...more,
  });
  await insert(learner, 'learning_events', [
    ...[1, 2, 20].map((days) =>
      answer(adapt, 'zh_to_en', false, days, { first_clicked_option_word_id: adopt }),
    ),
    ...[30, 31, 32].map((days) => answer(river, 'en_to_zh', false, days)),
    answer(river, 'zh_to_en', true, 1, { response_time_ms: 3_600_000 }),
    answer(adopt, 'zh_to_en', false, 1, { voided_at: ago(0) }),
  ]);
  await insert(learner, 'user_word_progress', [
    { word_id: adapt, first_studied_at: ago(40), next_due_at: ago(2), review_correct_streak: 0 },
    { word_id: river, first_studied_at: ago(40), next_due_at: ago(10), review_correct_streak: 3 },
    { word_id: adopt, first_studied_at: ago(40), next_due_at: ago(0), review_correct_streak: 0 },
  ]);
  for (const daysAgo of [1, 2, 4]) await study(learner, daysAgo);
  await study(learner, 3, 0);

  const facts = await learner.cloud.getLearningDiagnosisFacts();
  const pick = (rows, ...names) => rows.map((row) => names.map((name) => row[name]).join(' '));
  assert.deepEqual(facts.directions.zh_to_en, {
    total_count: 4,
    correct_count: 1,
    wrong_count: 3,
    accuracy_percent: 25,
  });
  assert.equal(facts.directions.en_minus_zh_gap_pp, -25);
  assert.deepEqual(pick(facts.repeated_errors.words, 'word', 'wrong_7d'), ['adapt 2']);
  assert.deepEqual(pick(facts.stubborn_words, 'word', 'wrong_all_time'), ['adapt 3']);
  assert.deepEqual(pick(facts.confusion_pairs, 'target_word', 'selected_word', 'wrong_count'), [
    'adapt adopt 3',
  ]);
  assert.deepEqual(facts.response_time, { answered_count: 6, average_ms: 2000 });
  assert.deepEqual(facts.overdue, { total_count: 2, over_7_days_count: 1 });
  assert.deepEqual(facts.continuity, { total_active_days: 3, current_streak_days: 2 });
  assert.deepEqual(facts.training_recommendations, [{ word_id: adapt, direction: 'zh_to_en' }]);

  const first = await learner.cloud.getWordErrorSummary({ limit: 1 });
  const rest = await learner.cloud.getWordErrorSummary({ offset: first.next_offset });
  assert.deepEqual(pick([...first.items, ...rest.items], 'word', 'wrong_count'), ['adapt 3', 'river 3']);
  assert.deepEqual([first.has_more, rest.has_more, rest.total_wrong_events], [true, false, 6]);
});

test('the last day of study is found behind any number of later rows, without reading them all', async () => {
  const day = (user_id, daysAgo, study_seconds = 60) => ({
    user_id,
    study_date: dayAgo(daysAgo),
    study_seconds,
  });
  const years = Array.from({ length: 2000 }, (_, daysAgo) => day('keen', daysAgo));
  const table = [day('lapsed', 0, 0), ...years, day('lapsed', 2000)];
  async function rest(path) {
    const asked = new URLSearchParams(path);
    const rows = table.filter((row) => asked.get('user_id').includes(row.user_id));
    return rows.slice(Number(asked.get('offset'))).slice(0, Number(asked.get('limit')));
  }

  const ids = ['keen', 'lapsed', 'new'];
  const rows = await studentCalls({ rest, pinned: () => ({}) }).getRecentStudyForUsers(ids);
  const lastDays = ids.map((id) => lastActiveDay(rows.filter((row) => row.user_id === id)));
  assert.deepEqual(lastDays, [dayAgo(0), dayAgo(2000), '']);
  assert.ok(rows.length < years.length);
});

test('a teacher whose student has left them is told to choose the student again', async () => {
  const [teacher, former] = [await signUp({ role: 'teacher' }), await signUp({ role: 'teacher' })];
  const student = await signUp({ teacher: teacher.user });
  const weakItemsAs = ({ cloud }) => {
    const shell = /** @type {TeachingShell} */ (
      /** @type {unknown} */ ({
        cloud,
        getActor: () => cloud.sessionUserId(),
        processedStudyDay: currentStudyDay,
      })
    );
    const scheduler = { engine, recordOf: () => /** @type {ProgressRecord} */ ({}) };
    const loadBooks = async () => [];
    return createLearningData({
      shell,
      scheduler,
      loadBooks,
      loadWords: loadBooks,
      onSettled() {},
    }).loadWeakItems(student.user.id);
  };
  assert.deepEqual(await weakItemsAs(teacher), []);
  await assert.rejects(weakItemsAs(former), {
    message: '学生查看范围已失效，请返回后重新选择学生',
    status: 403,
  });
});
