import assert from 'node:assert/strict';
import { test } from 'node:test';

import { markupText } from '../../../web/lib/html.js';
import * as engine from '../../../web/study/engine/index.js';
import { progressFromRemote } from '../../../web/sync/download/remote-progress.js';
import { dailyModel, duration, weeklyModel } from '../../../web/teaching/reports/model.js';
import { create, monthlySeries, statsModel, streakFor } from '../../../web/teaching/statistics/data.js';
import { createLearnedCounter, learnedCount } from '../../../web/teaching/statistics/learned-count.js';
import { dailySeries, statsMarkup, trendMarkup } from '../../../web/teaching/statistics/view.js';
import { assignedWordbooks, bookMetrics } from '../../../web/teaching/student/metrics.js';

const TODAY = '2026-03-04';
const day = (date, counters = { new_words: 5 }) => ({ study_date: `2026-${date}`, ...counters });
const byLabel = (figures) => Object.fromEntries(figures.map(({ label, value }) => [label, value]));

test('a streak survives until a whole day is missed', () => {
  for (const [rows, streak] of [
    [[day('03-04'), day('03-03'), day('03-01')], 2],
    [[day('03-04', { target_new: 30 }), day('03-03'), day('03-02', { phrase_study_seconds: 1 })], 2],
    [[day('03-02'), day('03-01')], 0],
  ])
    assert.equal(streakFor(rows, TODAY).streak, streak);
});

test("this device's day replaces the server's, and phrases count with words", () => {
  const activity = { [TODAY]: { newLearned: 7, newPhrases: 1, studySeconds: 59, phraseStudySeconds: 2 } };
  const dailyHistory = () => [day('03-04'), day('03-02'), day('03-01', { study_seconds: 100 })];
  const rows = create({ getState: () => ({ activity }), dailyHistory }).ownDailyRows();
  const model = statsModel({ rows, today: TODAY, learnedCount: 0, range: 'week', monthOffset: -3 });

  assert.deepEqual(
    [model.today.new, model.week.new, model.week.start, model.totalSeconds],
    [8, 13, '2026-03-02', 161],
  );
  const { year, month, blanks, days } = model.calendar;
  assert.deepEqual([year, month, blanks, days.length], [2025, 12, 0, 31]);
});

test('the months run from the registration to the current one', () => {
  const months = (registeredAt) => monthlySeries([day('02-01'), day('02-28')], TODAY, registeredAt);
  const shown = (registeredAt) => months(registeredAt).map((point) => `${point.label}:${point.new}`);
  assert.deepEqual(shown('2025-12-15T12:00:00Z'), ['25/12:0', '26/1:0', '26/2:10', '26/3:0']);
  assert.deepEqual(shown(null), ['26/2:10', '26/3:0']);
  assert.deepEqual(shown('2027-01-15T12:00:00Z'), ['26/3:0']);
  assert.equal(months('1900-01-15T12:00:00Z').length, 600);
});

test('a trend is drawn from the third active day on', () => {
  const rows = [day('03-04', { new_words: 10 }), day('03-01'), day('02-25')];
  const trend = (days) => markupText(trendMarkup(dailySeries(rows, days, TODAY)));
  assert.match(trend(7), /已记录2天学习数据，再坚持几天，就可以看到自己的学习趋势/);
  const aboutStudent = markupText(trendMarkup(dailySeries(rows, 7, TODAY), { learner: '小明' }));
  assert.match(aboutStudent, /已记录2天学习数据，小明再学几天，就可以看到其学习趋势/);
  assert.doesNotMatch(aboutStudent, /自己/);
  assert.match(trend(8), /cx="100%" cy="14"[^]*今 学习 10/);
  assert.match(trend(8), /cx="0%" cy="61"[^]*2\/25 学习 5/);
  assert.doesNotMatch(trend(30), /<circle/);
});

test('durations', () => {
  assert.deepEqual([59, 60, 3599, 3600, 3725].map(duration), [
    '59秒',
    '1分钟',
    '59分钟',
    '1小时',
    '1小时02分钟',
  ]);
});

const REPORT = { profile: { email: 'ming@example.com' }, topMistakes: [], teacherNote: null };

test("a day's time reads the same on the statistics page as in its report", () => {
  for (const [seconds, shown] of [
    [6, '6秒'],
    [3725, '1小时02分钟'],
  ]) {
    const row = day('03-04', { study_seconds: seconds - 1, phrase_study_seconds: 1 });
    const model = statsModel({ rows: [row], today: TODAY, learnedCount: 0, range: 'week', monthOffset: 0 });
    const page = markupText(statsMarkup(model)).replace(/<\/?small>/g, '');
    const { tiles } = dailyModel({ ...REPORT, daily: row }, 'id', TODAY);
    assert.equal(byLabel(tiles).学习时长, shown);
    for (const label of ['今日时长', '累计时长', '本周学习时长'])
      assert.match(page, new RegExp(`${label}</span>\\s*<strong class="stat-value">${shown}<`), label);
  }
});

test('a week averages over the days with study', () => {
  const daily = [
    day('03-02', { new_words: 10, correct_answers: 2, wrong_answers: 1, target_new: 20 }),
    day('03-03', { study_seconds: 30, target_new: 20 }),
    day('03-04', { new_words: 5, wrong_answers: -4 }),
  ];
  const progress = [{ learning_stage: 'day0' }, { mastery_stage: 'consolidating', weakness_score: 3 }];
  const { studentName, tiles, sections } = weeklyModel({ ...REPORT, daily, progress }, 'id', '2026-03-02', 3);

  assert.equal(studentName, 'ming');
  const { 有效学习天数, 日均新词, 首次作答正确率 } = byLabel(tiles);
  assert.deepEqual([有效学习天数, 日均新词, 首次作答正确率], ['2天', 7.5, '67%']);
  assert.deepEqual(sections[0].days[0], ['03/02', '10', '0', '67%', '0秒', '10/20']);
  assert.deepEqual(sections[0].days[6], ['03/08', '0', '0', '—', '0秒', '—']);
  assert.deepEqual(byLabel(sections[1].figures), { 学习中: 1, 巩固中: 1, 已掌握: 0, 重点加强: 1 });
});

test('a day shows phrases and a target only when it has them', () => {
  const sections = (daily) => JSON.stringify(dailyModel({ ...REPORT, daily }, 'id', TODAY).sections);
  assert.doesNotMatch(sections(null), /词组|新词目标/);
  assert.match(sections({ new_phrases: 2, target_new: 9 }), /0\/9[^]*词组学习[^]*2组/);
});

const scheduler = {
  engine,
  recordOf: (row) => progressFromRemote(engine, { type: 'word', id: 'w' }, row, {}, 0),
};
const noon = (date) => new Date(`2026-${date}T12:00:00`).toISOString();
const started = (date) => ({ user_id: 's', first_studied_at: noon(date), scheduler_schema_version: 6 });
const due = (date, more) => ({
  ...started(date),
  day0_pass1_completed: true,
  day0_pass2_completed: true,
  day0_pass3_completed: true,
  next_due_at: noon('03-03'),
  ...more,
});

test("an official book's progress is matched by id, else by spelling, and other books' is left out", () => {
  const words = ['apple', 'pear', 'plum'].map((key) => ({ id: key, key }));
  const progress = [
    due('03-01', { word_id: 'apple' }),
    { ...started('03-04'), word_id: 'older', word_key: 'Pear' },
    due('03-01', { word_id: 'river' }),
  ];
  assert.deepEqual(bookMetrics(scheduler, words, progress, TODAY), {
    ...{ unseen: 1, learning: 1, consolidating: 1, mastered: 0 },
    ...{ learned: 2, due: 1, total: 3, percent: 67 },
  });
});

test("an assigned book's figures honour marks and the history window, and refuse a stranger's row", () => {
  const row = (id, progress, more) => ({
    student_id: 's',
    assignment: { id: 'a', student_id: 's', revision_id: 'r' },
    wordbook: { revision_id: 'r' },
    revision_item_id: id,
    progress,
    ...more,
  });
  const books = (...rows) =>
    assignedWordbooks(scheduler, rows, { studentId: 's', day: TODAY, historyDays: 30 });
  const [{ metrics }] = books(
    row(1, due('03-01')),
    row(1, due('03-01')),
    row(2, due('01-01')),
    row(3, due('03-01'), { is_mastered_override: true }),
    row(4, null, { is_mastered_override: true }),
    row(5, started('03-04')),
    row(6, null),
  );
  assert.deepEqual(metrics, {
    ...{ unseen: 1, learning: 1, consolidating: 2, mastered: 2 },
    ...{ total: 6, started: 4, completed: 4, due: 1, todayStarted: 1, percent: 67 },
  });
  for (const stray of [row(1, { user_id: 'x' }), row(1, null, { wordbook: { revision_id: 'x' } })])
    assert.throws(() => books(stray), { code: 'STUDENT_SCOPE_MISMATCH' });
});

test('the learnt words count each word once, under whatever key its records are kept', () => {
  const studied = { firstStudied: 1 };
  const cases = [
    [{ 'id:w1': { ...studied, wordId: 'w1' }, 'key:apple': { ...studied, wordId: 'w1' } }, 1],
    [{ 'key:apple': { ...studied, wordId: 'w1' }, apple: { ...studied, wordId: 'w1' } }, 1],
    [{ 'id:w1': { wordId: 'w1' }, 'key:apple': { ...studied, wordId: 'w1' } }, 1],
    [
      { 'id:w1': { ...studied, wordId: 'w1' }, 'id:w2': { ...studied, wordId: 'w2', mergedToWordId: 'w1' } },
      1,
    ],
    [{ 'phrase:p1': studied, 'unmatched:u1': studied, 'id:w1': { wordId: 'w1' } }, 2],
  ];
  for (const [progress, count] of cases)
    assert.equal(learnedCount(progress), count, JSON.stringify(progress));
});

test('the learnt count is kept while the records stay as many, and a recount catches a change in place', () => {
  const studied = (wordId) => ({ firstStudied: 1, wordId });
  const records = { ownerId: 'a', progress: { 'id:w1': studied('w1'), 'id:w2': { wordId: 'w2' } } };
  const counter = createLearnedCounter(() => records);
  assert.deepEqual(counter.current(), { value: 1, kept: false });
  assert.deepEqual(counter.current(), { value: 1, kept: true });

  records.progress['id:w3'] = studied('w3');
  assert.deepEqual(counter.current(), { value: 2, kept: false });
  records.progress['id:w2'].firstStudied = 2;
  assert.deepEqual(counter.current(), { value: 2, kept: true });
  assert.equal(counter.recount(), true);
  assert.deepEqual(counter.current(), { value: 3, kept: true });
  assert.equal(counter.recount(), false);

  records.ownerId = 'b';
  assert.deepEqual(counter.current(), { value: 3, kept: false });
  records.progress = { ...records.progress };
  assert.equal(counter.current().kept, false);
});
