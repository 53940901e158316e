import assert from 'node:assert/strict';
import { test } from 'node:test';

import { item, nextMillisecond, openLearner } from './learner.js';
import { useServer } from './server.js';

const server = useServer();
const FAST_PATH = /apply_learning_sync_batch/;

async function start(t) {
  const user = await server.services.createUser();
  return { user, learner: await openLearner(t, server.services, user) };
}

async function answerNewWords(learner, count) {
  for (let number = 0; number < count; number += 1) await learner.answer(item(`word${number}`));
}

function assertSettled(learner, message) {
  assert.match(learner.app.sync.syncStatusLabel(), /^已同步 /, message);
}

test('five answers, a lost reply and two more answers make seven', async (t) => {
  const { user, learner } = await start(t);
  await answerNewWords(learner, 5);
  learner.network.dropReply(FAST_PATH);
  await learner.upload();
  assert.equal(learner.app.sync.syncStatusLabel(), '同步失败');
  await answerNewWords(learner, 2);
  await learner.upload();

  const [first, retry] = learner.network.sent(FAST_PATH).map(({ body }) => body);
  assert.deepEqual(retry.p_daily, first.p_daily);
  assert.equal(await server.count(user, 'learning_events'), 7);
  assert.equal((await server.today(user)).total_actions, 7);
  assert.equal(learner.today.totalActions, 7);
  assert.deepEqual((await learner.stored()).outbox, []);
  assertSettled(learner);
});

test('whichever request or reply of a synchronisation is lost, nothing is lost or counted twice', async (t) => {
  const workloads = {
    'a burst of words': async (learner) => answerNewWords(learner, 2),
    'a bit of everything': async (learner) => {
      await answerNewWords(learner, 2);
      await learner.answer(item('look up'), false);
      learner.app.marks.toggleManualMaster(item('known'));
      learner.state.settings.dailyNew += 1;
      learner.app.saveSettings();
    },
  };
  for (const [name, work] of Object.entries(workloads)) {
    const { user, learner } = await start(t);
    const other = await openLearner(t, server.services, user);
    const { requests } = learner.network;
    await work(learner);
    requests.length = 0;
    await learner.refresh();
    const requestCount = requests.length;
    const perRound = await serverTotals(user);

    let rounds = 1;
    for (const loss of ['dropRequest', 'dropReply']) {
      for (let position = 1; position <= requestCount; position += 1) {
        await work(learner);
        await nextMillisecond();
        requests.length = 0;
        learner.network[loss]({ test: () => requests.length === position });
        await learner.refresh();
        const lost = `${name}: ${loss} ${requests[position - 1].line}`;
        if (loss === 'dropReply') await learner.restart();
        await learner.refresh();

        rounds += 1;
        const expected = Object.entries(perRound).map(([what, amount]) => [what, amount * rounds]);
        assert.deepEqual(await serverTotals(user), Object.fromEntries(expected), lost);
        assert.equal(learner.today.totalActions, perRound.actions * rounds, lost);
        assertSettled(learner, lost);
      }
    }
    await other.refresh();
    assert.equal(other.today.totalActions, perRound.actions * rounds);
    assert.equal(Object.keys(other.state.progress).length, Object.keys(learner.state.progress).length);
  }
});

async function serverTotals(user) {
  const tables = ['learning_events', 'phrase_learning_events', 'study_events', 'user_word_marks'];
  tables.push('user_word_progress', 'user_phrase_progress');
  const counts = await Promise.all(tables.map(async (table) => [table, await server.count(user, table)]));
  const day = await server.today(user);
  const [settings] = await server.rows(user, 'user_settings');
  return {
    ...Object.fromEntries(counts),
    actions: day.total_actions,
    wrongPhrases: day.phrase_wrong_answers,
    targetRaisedBy: settings.daily_new_words - 30,
  };
}

test('an answer given while a request is out stays pending, with its record', async (t) => {
  const { user, learner } = await start(t);
  const word = item('again');
  await learner.answer(word);
  const reply = learner.network.holdReply(FAST_PATH);
  const run = learner.upload();
  await reply.reached;
  await learner.answer(word, false);
  reply.release();
  await run;

  assert.equal((await server.rows(user, 'user_word_progress'))[0].wrong_count, 1);
  assert.equal(await server.count(user, 'learning_events'), 2);
  assert.equal((await server.today(user)).total_actions, 2);
});

test('more than a batch of answers goes in batches, also to a server without the fast path', async (t) => {
  const { user, learner } = await start(t);
  await answerNewWords(learner, 101);
  await learner.upload();
  const sizes = learner.network
    .sent(/POST .*(user_word_progress|learning_events)/)
    .map(({ body }) => body.length);
  assert.deepEqual(sizes, [100, 1, 100, 1]);

  learner.network.answer(FAST_PATH, { code: 'PGRST202' }, { status: 404 });
  await answerNewWords(learner, 1);
  await learner.upload();
  assert.equal((await server.today(user)).total_actions, 102);
  assertSettled(learner);
});

test('a plan changed while the day’s batch was unconfirmed still reaches the server', async (t) => {
  const { user, learner } = await start(t);
  learner.app.plan.setTodayTarget(40);
  learner.network.dropReply(/apply_study_daily_increment/);
  await learner.upload();
  learner.app.plan.setTodayTarget(50);
  await learner.upload();
  await learner.upload();
  assert.equal((await server.today(user)).target_new, 50);
});

test('answers stay in the outbox when the device cannot note that they were sent', async (t) => {
  const { user, learner } = await start(t);
  await answerNewWords(learner, 2);
  const { learning } = learner.app;
  const { store } = learning;
  learning.store = { ...store, markOutboxSynced: () => Promise.reject(new Error('disk full')) };
  await learner.app.sync.flushCloudSync(true);
  assert.deepEqual(learner.app.toasts, ['同步失败：disk full']);
  assert.equal(learner.state.pendingSync.learningEvents.length, 2);

  learning.store = store;
  await learner.upload();
  assert.equal(await server.count(user, 'learning_events'), 2);
  assert.equal((await server.today(user)).total_actions, 2);
  assertSettled(learner);
});

test('failures wait longer each time, up to a minute, until one run succeeds', async (t) => {
  const { learner } = await start(t);
  async function waitAfterFailure() {
    learner.network.offline = true;
    await learner.upload();
    learner.network.offline = false;
    return learner.app.waits.at(-1) / 1000;
  }
  const waits = [];
  while (waits.length < 7) waits.push(await waitAfterFailure());
  await learner.upload();
  assert.deepEqual([...waits, await waitAfterFailure()], [4, 8, 16, 32, 60, 60, 60, 4]);
});

test('marks and settings from offline survive signing out, and then reach the server', async (t) => {
  const { user, learner } = await start(t);
  learner.network.offline = true;
  learner.app.marks.toggleManualMaster(item('known'));
  learner.state.settings.dailyNew = 12;
  learner.app.saveSettings();
  await learner.app.session.signOut();
  assert.deepEqual(learner.state.marks.words, {});

  learner.network.offline = false;
  await learner.signIn(user);
  const [mark] = await server.rows(user, 'user_word_marks');
  assert.deepEqual([mark.display_text, mark.is_mastered_override], ['known', true]);
  assert.equal((await server.rows(user, 'user_settings'))[0].daily_new_words, 12);
});

test('a run that outlives an account switch writes nothing to the other account', async (t) => {
  const runs = [
    [/POST .*user_word_progress/, (learner) => learner.upload()],
    [/apply_study_daily_increment/, (learner) => learner.upload()],
    [/GET .*user_word_progress/, (learner) => learner.refresh()],
  ];
  for (const [request, begin] of runs) {
    const { user, learner } = await start(t);
    const other = await server.services.createUser();
    await answerNewWords(learner, 1);
    await learner.upload();
    await answerNewWords(learner, 1);
    learner.app.marks.toggleManualMaster(item('known'));

    const reply = learner.network.holdReply(request);
    const run = begin(learner);
    await reply.reached;
    await learner.app.session.signOut();
    await learner.signIn(other);
    reply.release();
    await run;
    await learner.refresh({ forceFullSync: true });

    assert.deepEqual(
      [learner.state.progress, learner.state.marks.words, learner.today.totalActions],
      [{}, {}, 0],
    );
    for (const table of ['user_word_progress', 'learning_events', 'user_word_marks', 'study_daily']) {
      assert.equal(await server.count(other, table), 0, table);
    }
    await learner.app.session.signOut();
    await learner.signIn(user);
    const [day] = await learner.app.cloud.getOwnDaily();
    assert.equal(day.total_actions, 2);
  }
});
