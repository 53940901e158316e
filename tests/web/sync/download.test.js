import assert from 'node:assert/strict';
import { test } from 'node:test';

import { MINUTE_MS } from '../../../web/lib/dates.js';
import { toCloudProgressRow } from '../../../web/sync/upload/rows.js';
import * as engine from '../../../web/study/engine/index.js';
import { item, nextMillisecond, openLearner } from './learner.js';
import { useServer } from './server.js';

const server = useServer();

async function twoDevices(t, options) {
  const user = await server.services.createUser(options);
  const open = () => openLearner(t, server.services, user);
  return { user, home: await open(), school: await open() };
}

function learningOf({ app, state, today }) {
  const { syncV1, updatedAt, newWordIds, ...counters } = today;
  const rows = Object.keys(state.progress).map((key) => [key, toCloudProgressRow({ app, engine }, key)]);
  const mastered = Object.entries(state.marks.words).map(([id, mark]) => [id, mark.isMasteredOverride]);
  return {
    progress: Object.fromEntries(rows),
    marks: Object.fromEntries(mastered),
    counters,
    target: app.plan.todayTarget(),
    settings: state.settings,
  };
}

test('two devices that studied the same day apart end up alike', async (t) => {
  const { user, home, school } = await twoDevices(t);
  const [shared, known, doubtful] = ['shared', 'known', 'doubtful'].map((text) => item(text));
  home.app.marks.toggleManualMaster(doubtful);
  await home.upload();
  await school.refresh();

  // The school's changes are the earlier ones, but arrive last.
  await school.answer(shared);
  await school.answer(item('only-at-school'));
  await school.answer(item('look up'));
  school.app.marks.toggleManualMaster(known);
  school.state.settings.themeKey = 'paper-green';
  school.app.saveSettings();
  await home.answer(shared, false);
  await home.answer(item('only-at-home'));
  home.app.marks.toggleManualMaster(doubtful, false);
  home.state.settings.themeKey = 'night-study';
  home.app.saveSettings();
  await home.upload();
  await school.upload();
  for (const device of [school, home, school]) await device.refresh();

  assert.deepEqual(learningOf(school), learningOf(home));
  assert.equal(school.state.progress[`id:${shared.id}`].lastResult, 'wrong');
  assert.deepEqual(learningOf(school).marks, { [known.id]: true, [doubtful.id]: false });
  assert.equal(school.state.settings.themeKey, 'night-study');
  const day = await server.today(user);
  assert.deepEqual(
    [day.total_actions, day.wrong_answers, day.phrase_total_actions, day.new_words],
    [4, 1, 1, 3],
  );

  await school.restart();
  assert.deepEqual(learningOf(school), learningOf(home));
});

test('an upload does not move the cursor past another device’s rows', async (t) => {
  const { home, school } = await twoDevices(t);
  const word = item('between');
  await school.answer(word);
  await school.upload();

  const realNow = Date.now;
  t.mock.method(Date, 'now', () => realNow() + 5 * MINUTE_MS);
  await home.answer(item('own'));
  await home.upload();
  await home.refresh();
  assert.match(home.network.sent(/GET .*user_word_progress/).at(-1).line, /updated_at=gt/);
  assert.ok(home.state.progress[`id:${word.id}`]);
});

test('only a full download sends what the server turns out to lack', async (t) => {
  const { user, home } = await twoDevices(t);
  await home.answer(item('forgotten'));
  home.app.marks.toggleManualMaster(item('known'));
  Object.assign(home.state.pendingSync, { progress: {}, daily: {}, marks: {} });
  const counts = () =>
    Promise.all(
      ['user_word_progress', 'study_daily', 'user_word_marks'].map((table) => server.count(user, table)),
    );

  await home.refresh();
  assert.deepEqual(await counts(), [0, 0, 0]);
  await home.refresh({ forceFullSync: true });
  assert.deepEqual(await counts(), [2, 1, 1]);
});

test('a new device’s defaults do not replace settings that were chosen offline before', async (t) => {
  const user = await server.services.createUser();
  const home = await openLearner(t, server.services, user);
  home.state.settings.dailyNew = 12;
  home.app.saveSettings();
  await nextMillisecond();
  const school = await openLearner(t, server.services, user);
  for (const device of [home, school]) await device.refresh();
  assert.deepEqual([home.state.settings.dailyNew, school.state.settings.dailyNew], [12, 12]);
});

test('a teacher’s new task sets the day’s plan and the book, and its end takes the plan away', async (t) => {
  const teacher = await server.services.createUser({ role: 'teacher' });
  const { home } = await twoDevices(t, { teacher });
  const { app } = home;
  const today = app.processedStudyDay();
  const chosen = [];
  app.catalog = { books: () => [{ id: 'book', code: 'cet6' }] };
  app.library = { chooseBook: (_, code) => chosen.push(code), loadLibrary() {} };
  const task = {
    status: 'active',
    book_id: 'book',
    teacher_id: teacher.id,
    start_date: today,
    due_date: today,
  };
  let tasks = [
    { ...task, id: 'over', start_date: '2020-01-01', due_date: '2020-01-02' },
    { ...task, id: 'current', daily_new_words: 15 },
  ];
  app.cloud.getLearningTasksForStudent = async () => tasks;

  await home.refresh();
  await home.refresh();
  assert.deepEqual(
    [app.state.ui.activeTaskId, app.state.dailyPlans[today], chosen],
    ['current', 15, ['cet6']],
  );
  tasks = [];
  await home.refresh();
  assert.deepEqual([app.state.ui.activeTaskId, app.state.dailyPlans[today]], [null, undefined]);
});

test('a word left half learnt before the current scheduler stays half learnt on another device', async (t) => {
  const { home, school } = await twoDevices(t);
  const word = item('halfway');
  await school.answer(word);
  const key = `id:${word.id}`;
  // Studied before the three passes existed, but recorded by this scheduler: its passes are its own.
  const longAgo = Date.parse('2026-06-01T12:00:00Z');
  Object.assign(school.state.progress[key], { firstStudied: longAgo, clientStateUpdatedAt: Date.now() });
  school.state.pendingSync.progress[key] = Date.now();
  await school.upload();
  await home.refresh();

  const { firstStudied, day0Pass1Completed, day0Pass2Completed, learningStage } = home.state.progress[key];
  assert.deepEqual(
    [firstStudied, day0Pass1Completed, day0Pass2Completed, learningStage],
    [longAgo, true, false, 'day0'],
  );
});
