import assert from 'node:assert/strict';
import { randomUUID } from 'node:crypto';
import { test } from 'node:test';

import { item, nextMillisecond, openLearner } from './learner.js';
import { useServer } from './server.js';

const server = useServer();
const keysOf = (progress) => Object.keys(progress).sort();
const wordKeys = (...words) => words.map(({ id }) => `id:${id}`).sort();

/** A word book with one entry that no dictionary has. */
async function createBook({ app: { cloud } }) {
  const items = [
    { input_text: 'zorkle', meaning_zh: '自造词', lexical_type: 'word', match_status: 'unmatched' },
  ];
  const created = await cloud.createPersonalWordbook({ requestId: randomUUID(), title: '我的词书', items });
  const source = { userWordbookId: created.wordbook_id, revisionId: created.revision_id };
  const [{ id }] = await cloud.rest(
    `user_vocabulary_entries?select=id&wordbook_id=eq.${created.wordbook_id}`,
  );
  return {
    id: created.wordbook_id,
    word: (text) => ({ ...item(text), ...source }),
    entry: { ...item('zorkle', 'unmatched'), ...source, id, contentId: id },
  };
}

async function deleteBook(learner, book) {
  await learner.app.privateLibrary.deleteUserWordbook(book.id);
  await nextMillisecond();
}

async function start(t) {
  const user = await server.services.createUser();
  const open = () => openLearner(t, server.services, user);
  return { user, home: await open(), school: await open() };
}

test('an own entry that was answered wrongly is named among the recent mistakes', async (t) => {
  const { home } = await start(t);
  const { entry } = await createBook(home);
  await home.answer(entry, false);
  await home.upload();

  const { items } = await home.app.cloud.getRecentWordErrorSummary();
  assert.deepEqual(
    items.map(({ word }) => word),
    ['zorkle'],
  );
});

test('an own entry’s answers and mark carry its progress to the other device', async (t) => {
  const { home, school } = await start(t);
  const { entry } = await createBook(home);
  const key = `unmatched:${entry.id}`;
  await home.answer(entry, false);
  await home.answer(entry);
  home.network.dropReply(/submit_user_vocabulary_answer/);
  await home.upload();
  await home.upload();
  await school.refresh();
  const { correctCount, wrongCount, day0LapseCount, day0Pass1Completed } = school.state.progress[key];
  assert.deepEqual([correctCount, wrongCount, day0LapseCount, day0Pass1Completed], [1, 1, 1, true]);

  home.app.marks.toggleManualMaster(entry);
  for (const device of [home, school, school]) await device.refresh();
  assert.equal(school.state.progress[key].masteryStage, 'mastered');
  assert.deepEqual(
    [home.app.sync.hasPendingCloudChanges(), school.app.sync.hasPendingCloudChanges()],
    [false, false],
  );
});

test('a reset drops the deleted book’s history, and keeps later answers and marks exactly once', async (t) => {
  const { user, home, school } = await start(t);
  const [deleted, kept] = [await createBook(home), await createBook(home)];
  const [gone, official, keptWord, atHome, known] = [
    deleted.word('a'),
    item('b'),
    kept.word('c'),
    item('d'),
    item('e'),
  ];
  await school.answer(gone);
  await school.upload();
  await deleteBook(home, deleted);
  await home.refresh();
  const counted = (await server.today(user))?.total_actions ?? 0;

  await school.answer(deleted.word('late'));
  const events = [await school.answer(official), await school.answer(keptWord, false)];
  await school.answer(kept.entry);
  school.app.marks.toggleManualMaster(known);
  // This makes the server's day later than those answers, which it has not counted.
  events.push(await home.answer(atHome));
  await home.upload();
  school.state.route = 'study';
  await school.upload();
  await school.refresh();

  const expected = [...wordKeys(official, keptWord, atHome), `unmatched:${kept.entry.id}`];
  assert.deepEqual(keysOf(school.state.progress), expected);
  assert.deepEqual(keysOf((await school.stored()).progress), expected);
  assert.equal(school.state.route, 'books');
  const ids = (rows) => rows.map((row) => row.event_id).sort();
  assert.deepEqual(ids(await server.rows(user, 'learning_events')), ids(events));
  assert.equal(await server.count(user, 'user_unmatched_learning_events'), 1);
  assert.equal(await server.count(user, 'user_word_marks'), 1);
  assert.equal((await server.today(user)).total_actions, counted + 4);
  assert.equal(await school.app.sync.reconcileCloudLearningHistoryReset(user.id), false);
});

test('a reset that cannot be stored leaves the whole old history, and a crash after it the whole new one', async (t) => {
  const { user, home, school } = await start(t);
  const book = await createBook(home);
  const [gone, later] = [book.word('gone'), item('later')];
  await school.answer(gone);
  await school.upload();
  await deleteBook(home, book);
  const event = await school.answer(later);
  const reconcile = () => school.app.sync.reconcileCloudLearningHistoryReset(user.id);

  const put = t.mock.method(IDBObjectStore.prototype, 'put', () => assert.fail('disk full'));
  await assert.rejects(reconcile());
  put.mock.restore();
  assert.deepEqual(keysOf(school.state.progress), wordKeys(gone, later));
  await school.restart();
  assert.deepEqual(keysOf(school.state.progress), wordKeys(gone, later));

  assert.equal(await reconcile(), true);
  await school.restart();
  assert.deepEqual(keysOf(school.state.progress), wordKeys(later));
  assert.deepEqual(
    school.state.pendingSync.learningEvents.map(({ event_id }) => event_id),
    [event.event_id],
  );
  assert.equal(await reconcile(), false);
});

test('records from a source that is gone are replaced by the server’s', async (t) => {
  const { user, home } = await start(t);
  const source = { userWordbookId: null, revisionId: randomUUID() };
  const [studied, fresh, sound] = [item('studied'), item('fresh'), item('sound')];
  await home.answer(studied);
  await home.upload();
  for (const word of [studied, fresh, sound]) home.app.marks.toggleManualMaster(word);
  for (const { id } of [studied, fresh]) Object.assign(home.state.progress[`id:${id}`], source);
  await home.upload();

  for (const { progress } of [home.state, await home.stored()]) {
    assert.deepEqual(keysOf(progress), wordKeys(studied, sound));
    assert.equal(progress[`id:${studied.id}`].masteryStage, 'learning');
  }
  assert.equal(await server.count(user, 'user_word_progress'), 2);
  assert.equal(home.app.sync.hasPendingCloudChanges(), false);
});

test('with an answer from such a source waiting, the history is rebuilt around the rest', async (t) => {
  const { user, home } = await start(t);
  const kept = await createBook(home);
  const goneBook = randomUUID();
  const [first, second] = [item('first'), item('second')];
  await home.answer(first);
  home.network.dropRequest(/apply_learning_sync_batch/);
  await home.upload();

  await home.answer(second);
  await home.answer({ ...second, userWordbookId: goneBook, revisionId: randomUUID() }, false);
  const seconds = (studySeconds) => ({ studySeconds, phraseStudySeconds: 0 });
  Object.assign(home.today, {
    studySeconds: 100,
    wordbookStudySeconds: { [goneBook]: seconds(30), [kept.id]: seconds(20) },
  });
  await home.upload();

  assert.match(home.app.sync.syncStatusLabel(), /^已同步/);
  assert.equal(home.state.progress[`id:${second.id}`].wrongCount, 0);
  assert.equal(await server.count(user, 'learning_events'), 2);
  const day = await server.today(user);
  assert.deepEqual([day.total_actions, day.study_seconds], [2, 70]);
  assert.deepEqual(
    (await server.rows(user, 'user_wordbook_study_time')).map((row) => row.study_seconds),
    [20],
  );
});
