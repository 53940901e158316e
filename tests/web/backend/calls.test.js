import assert from 'node:assert/strict';
import { test } from 'node:test';

import { useServices } from './devices.js';

const signUp = useServices();
const always = { times: Infinity };

/** Plays a backend whose table lacks some columns, and returns the columns of the request it accepted. */
function olderTable(network, table, missing) {
  const accepted = { columns: null, rows: null };
  const respond = (_, { line, body }) => {
    const columns = body ? Object.keys(body[0]) : line.match(/select=([^&]+)/)[1].split(',');
    const unknown = columns.find((column) => missing.includes(column));
    if (unknown)
      return Response.json({ message: `column ${table}.${unknown} does not exist` }, { status: 400 });
    Object.assign(accepted, { columns, rows: body });
    return Response.json([]);
  };
  network.intercept(new RegExp(`/${table}\\?`), respond, Infinity);
  return accepted;
}

test('account changes reach the profile', async () => {
  const { cloud, user, network } = await signUp();
  await cloud.updateDisplayName('  阿澜 ');
  await cloud.requestEmailChange(`New-${user.email}`);
  const address = await cloud.uploadAvatar(
    new Blob([Uint8Array.of(0xff, 0xd8, 0xff, 0xd9)], { type: 'image/jpeg' }),
  );

  const { display_name, email, pending_email, avatar_url } = await cloud.profile();
  assert.deepEqual(
    [display_name, email, pending_email, avatar_url],
    ['阿澜', user.email, `new-${user.email}`, address],
  );
  assert.equal((await network.fetch(address)).status, 200);
});

test('an administrator links people and grants the relay, and paging reads them all', async () => {
  const [admin, teacher, student] = await Promise.all(
    ['admin', 'teacher', 'student'].map((role) => signUp({ role })),
  );
  await admin.cloud.assignStudent(teacher.user.id, student.user.id);
  await admin.cloud.setUserLocalAiAccess(student.user.id, true);
  assert.equal((await teacher.cloud.getTeachingRelationships()).students[0].id, student.user.id);
  assert.equal((await student.cloud.profile()).custom_ai_enabled, true);

  const ids = [teacher.user.id, student.user.id];
  assert.equal((await admin.cloud.pagedRest(`profiles?select=id&id=in.(${ids})`, 1)).length, 2);
  assert.equal(admin.network.sent(/limit=1&offset=/).length, 3);
  await admin.cloud.unassignStudent(student.user.id);
  assert.deepEqual(await admin.cloud.getAssignmentsForTeacher(teacher.user.id), []);
});

test('progress reads give up only what an older backend lacks', async () => {
  const [streak, source, clock] = ['review_correct_streak', 'source_revision_id', 'client_state_updated_at'];
  for (const [missing, kept] of [
    [[streak], [source, clock]],
    [
      [source, streak],
      [clock, 'book_id'],
    ],
    [[source, clock], [streak]],
    [['learning_stage', source, clock], ['weakness_score']],
    [['weakness_score'], ['word_key']],
  ]) {
    const { cloud, network } = await signUp();
    const accepted = olderTable(network, 'user_word_progress', missing);
    await cloud.getOwnProgress();
    for (const column of kept) assert.ok(accepted.columns.includes(column), `${column} without ${missing}`);
  }
});

test('writes to an older backend keep the clock and the owner, and report a lost setting', async () => {
  const { cloud, network, user } = await signUp();
  const progress = olderTable(network, 'user_word_progress', ['client_state_updated_at']);
  await cloud.upsertProgress([
    { word_id: 'w', user_id: 'forged', client_state_updated_at: 'T', source_revision_id: 'r' },
  ]);
  assert.deepEqual(progress.rows, [
    { word_id: 'w', user_id: user.id, updated_at: 'T', source_revision_id: 'r' },
  ]);

  const settings = olderTable(network, 'user_settings', ['home_shortcut_order']);
  const answer = await cloud.upsertSettings({ theme_key: 'night-study', home_shortcut_order: [] });
  assert.deepEqual([answer, settings.columns], [{ homeShortcutOrderSaved: false }, ['theme_key', 'user_id']]);
});

test('only "function not found" turns the sync batch off', async () => {
  const { cloud, network } = await signUp();
  const apply = () =>
    cloud.applyLearningSyncBatch([{}], [], { id: 'b', day: '2026-03-01', delta: { studySeconds: 9 } });
  network.answer(/sync_batch/, { message: 'no route' }, { status: 404 });
  network.answer(/sync_batch/, { daily: { user_id: 'other', study_date: '2026-03-01' } });
  network.answer(/sync_batch/, { code: 'PGRST202' }, { status: 404 });
  await assert.rejects(apply(), { status: 404 });
  await assert.rejects(apply(), { message: '学习同步结果无效' });
  assert.deepEqual([await apply(), await apply()], [null, null]);

  const sent = network.sent(/sync_batch/);
  assert.equal(sent.length, 3);
  assert.deepEqual(
    [sent[0].body.p_daily.p_delta.study_seconds, sent[0].body.p_daily.p_floor.wrong_answers],
    [9, 0],
  );
});

test('a word without a book entry is left out of the learning items', async () => {
  const { cloud, network } = await signUp();
  network.answer(/\/words\?/, [
    { id: 'a', lemma: 'apple' },
    { id: 'b', lemma: 'stray' },
  ]);
  network.answer(/wordbook_entries/, [
    { word_id: 'a', raw_meaning: '苹果' },
    { word_id: 'a', raw_meaning: '次要' },
  ]);
  network.answer(/word_pronunciations/, [{ word_id: 'a', accent: 'UK', ipa: 'æpl' }]);
  const { words } = await cloud.getLearningItemsByIds(['a', 'b', 'a']);
  assert.deepEqual(words, [{ word_id: 'a', lemma: 'apple', raw_meaning: '苹果', ipa_us: '', ipa_uk: 'æpl' }]);
});

test('the error history is read in pages of at most 200, and must advance', async () => {
  const { cloud, network } = await signUp();
  const page = ({ body }) => ({
    items: Array(body.p_limit).fill({}),
    has_more: true,
    next_offset: body.p_offset + body.p_limit,
  });
  network.answer(/error_summary/, page, { times: 3 });
  assert.equal((await cloud.getWordErrorSummary({ limit: 450 })).items.length, 450);
  assert.deepEqual(
    network.sent(/error_summary/).map(({ body }) => body.p_limit),
    [200, 200, 50],
  );

  network.answer(/error_summary/, { items: [{}], has_more: true, next_offset: 0 }, always);
  await assert.rejects(cloud.getWordErrorSummary(), { message: '历史错题分页未向后推进，请重试' });
});

test('recent mistakes are counted per word across official words and own single words', async () => {
  const { cloud, network } = await signUp();
  const event = (id, day, text) => ({
    event_id: id,
    created_at: `2026-03-0${day}`,
    word: { lemma: text },
    entry: { normalized_text: text },
  });
  network.answer(/\/learning_events/, [event(1, 1, 'apple'), event(2, 1, 'pear'), event(3, 2, 'plum')]);
  network.answer(/unmatched_learning_events/, [
    event(4, 1, 'Ａpple'),
    event(3, 2, 'plum'),
    event(5, 3, 'give up'),
  ]);
  const summary = await cloud.getRecentWordErrorSummary({ limit: 2 });
  assert.deepEqual(
    summary.items.map(({ word, wrong_count }) => `${word} ${wrong_count}`),
    ['apple 2', 'plum 1'],
  );
  assert.deepEqual([summary.total_error_words, summary.total_wrong_events, summary.next_offset], [3, 4, 2]);
});

test("one row of another student's discards the whole answer", async () => {
  const { cloud, network } = await signUp({ role: 'teacher' });
  const own = {
    user_id: 's',
    student_id: 's',
    owner_id: 's',
    assignment: { student_id: 's', revision_id: 'r' },
    wordbook: { revision_id: 'r' },
  };
  network.answer(/rpc\/get_student/, [own], { times: 1 });
  assert.deepEqual(await cloud.getStudentAssignedWordbookProgress('s'), [own]);

  network.answer(
    /rpc\/get_student/,
    [own, { ...own, user_id: 'x', owner_id: 'x', progress: { user_id: 'x' } }],
    always,
  );
  for (const method of [
    'getRecentLearningRecords',
    'getStudentWeakItems',
    'getStudentAssignedWordbookProgress',
  ]) {
    await assert.rejects(cloud[method]('s'), { code: /SCOPE_MISMATCH$/ }, method);
  }
});
