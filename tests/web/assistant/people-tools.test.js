import assert from 'node:assert/strict';
import { randomUUID } from 'node:crypto';
import { test } from 'node:test';

import { fixedWorkflow } from '../../../web/assistant/tools/workflow.js';
import { DAY_MS } from '../../../web/lib/dates.js';
import { useToolboxes } from './toolbox.js';

const toolbox = useToolboxes();

async function classOfOne() {
  const teacher = await toolbox({ role: 'teacher' });
  return { teacher, student: await toolbox({ teacher: teacher.user }) };
}

/** Makes these words weak for the account, and "pear" merely studied. */
async function makeWeak(box, words) {
  const rows = [];
  for (const word of [...words, 'pear']) {
    const [hit] = await box.device.cloud.searchDictionary(word);
    rows.push({ word_id: hit.word_id, word_key: word, weakness_score: word === 'pear' ? 2 : 3 });
  }
  await box.device.cloud.upsertProgress(rows);
}

test('an invitation is sent, accepted and undone', async () => {
  const [teacher, learner] = [await toolbox({ role: 'teacher' }), await toolbox({ role: 'student' })];
  const manage = (box, args) => box.run('manage_teaching_relationship', args);
  await manage(teacher, { action: 'invite', email: learner.user.email });
  const [invitation] = (await manage(learner, { action: 'list' })).invitations;
  await manage(learner, { action: 'respond', invitationId: invitation.id, accept: true });
  assert.equal((await teacher.run('find_accounts', { query: learner.user.email })).exact, true);
  assert.equal(
    (await teacher.run('get_learning_data', { studentId: learner.user.id })).profile.id,
    learner.user.id,
  );

  await manage(teacher, { action: 'unlink', studentId: learner.user.id });
  assert.deepEqual((await teacher.run('get_teacher_dashboard')).students, []);
  assert.equal((await teacher.attempt('get_learning_data', { studentId: learner.user.id })).ok, false);
});

test('a learning task is set once and cancelled, for own students only', async () => {
  const { teacher, student } = await classOfOne();
  const [book] = await teacher.device.cloud.getPublishedWordbooks();
  const args = { action: 'create', studentId: student.user.id, bookId: book.id, dueDate: '2099-01-01' };
  const manage = (more) => teacher.attempt('manage_learning_task', { ...args, ...more });
  assert.equal((await manage({ dueDate: undefined })).requiresInput, true);
  assert.equal((await manage({ dueDate: '2099-02-30' })).error.message, '截止日期无效');
  const stranger = await toolbox({ role: 'teacher' });
  assert.equal(await stranger.failureOf('manage_learning_task', args), 'STUDENT_SCOPE_DENIED');

  const { task } = await manage();
  assert.deepEqual([task.daily_new_words, (await manage()).reused], [30, true]);
  assert.equal(
    await stranger.failureOf('manage_learning_task', { action: 'cancel', taskId: task.id }),
    'CONTENT_NOT_FOUND',
  );
  await manage({ action: 'cancel', taskId: task.id });
  const { tasks } = await student.run('get_learning_data');
  assert.deepEqual(
    tasks.map(({ status }) => status),
    ['cancelled'],
  );
});

test('a teacher’s comment is saved within its report’s limit', async () => {
  const { teacher, student } = await classOfOne();
  const report = {
    studentId: student.user.id,
    reportType: 'daily',
    periodStart: '2025-03-03',
    periodEnd: '2025-03-03',
  };
  assert.equal(
    await teacher.failureOf('teacher_note', { ...report, action: 'save', note: '好'.repeat(1001) }),
    'INVALID_ARGUMENTS',
  );
  await teacher.run('teacher_note', { ...report, action: 'save', note: '有进步' });
  assert.equal(
    (await teacher.run('teacher_note', { ...report, action: 'read' })).note.teacher_comment,
    '有进步',
  );
});

test('coaching starts one lesson for one operation, and records what was taught on paper', async () => {
  const { teacher, student } = await classOfOne();
  const { books } = await teacher.run('word_coaching', { action: 'overview' });
  const [{ word_id }] = await teacher.device.cloud.getWordbookEntries(books[0]);
  const lesson = { studentId: student.user.id, bookId: books[0].id, wordIds: [word_id] };
  const started = await teacher.run('word_coaching', { action: 'start', ...lesson }, 'op');
  teacher.restart();
  const again = await teacher.run('word_coaching', { action: 'start', ...lesson }, 'op');
  assert.deepEqual([again.id, again.state.session.sessionId], [started.id, started.id]);

  await teacher.run('word_coaching', { action: 'paper', ...lesson });
  assert.deepEqual(
    (await student.device.cloud.getOwnProgress()).map((row) => row.word_id),
    [word_id],
  );
});

test('an administrator changes roles, links and the budget, but not their own role', async () => {
  const [admin, teacher, learner] = [await toolbox({ role: 'admin' }), await toolbox(), await toolbox()];
  const change = (action, box, more) =>
    admin.attempt('admin_accounts', { action, userId: box.user.id, ...more });
  assert.equal((await change('set_role', admin, { role: 'user' })).error.code, 'SELF_ROLE_CHANGE_DENIED');
  const results = [
    await change('set_role', teacher, { role: 'teacher' }),
    await change('set_role', learner, { role: 'student' }),
    await change('assign_student', learner, { teacherId: teacher.user.id }),
    await change('set_ai_access', learner, { allowed: true }),
    await admin.attempt('admin_configuration', {
      action: 'save_ai_budget',
      config: { scope: 'total', monthlyLimit: '2' },
    }),
    await admin.attempt('account_action', { action: 'display_name', value: '校长' }),
  ];
  assert.deepEqual(
    results.filter(({ verified }) => !verified),
    [],
  );
  assert.equal((await learner.device.cloud.getTeachingRelationships()).teacher.id, teacher.user.id);
  await change('unassign_student', learner);
  assert.equal((await learner.device.cloud.getTeachingRelationships()).teacher, null);
  const { configs } = await admin.run('admin_configuration', { action: 'ai_budget' });
  assert.equal(configs.find(({ scope }) => scope === 'total').monthly_limit, 2_000_000);
});

test('an administrator reads and sets the export policy, which every learner then reads', async () => {
  const [admin, learner] = [await toolbox({ role: 'admin' }), await toolbox()];
  assert.equal((await admin.run('admin_configuration', { action: 'export_policy' })).allow_all_books, true);
  const only = { action: 'save_export_policy', allowAllBooks: false };
  const saved = await admin.run('admin_configuration', {
    ...only,
    allowedBookKeys: ['word:gaokao', 'word:cet4'],
  });
  assert.deepEqual([saved.verified, saved.summary], [true, '已只允许导出2本词书']);
  assert.deepEqual(await learner.device.cloud.getDictationExportPolicy(), saved.policy);
  assert.deepEqual(saved.policy.allowed_book_keys, ['word:cet4', 'word:gaokao']);
  assert.equal(
    await admin.failureOf('admin_configuration', { ...only, allowedBookKeys: [] }),
    'INVALID_REQUEST',
  );
  assert.equal(await learner.failureOf('admin_configuration', { action: 'export_policy' }), 'ROLE_DENIED');
});

test('weak words are the same for a student, their teacher and a user without one', async () => {
  const [{ teacher, student }, user] = [await classOfOne(), await toolbox()];
  for (const box of [student, user]) await makeWeak(box, ['apple']);
  const answers = [
    await student.run('get_weak_words'),
    await teacher.run('get_weak_words', { studentId: student.user.id }),
    await user.run('get_weak_words'),
  ];
  for (const { items } of answers) {
    assert.deepEqual(
      items.map((item) => [item.display_text, item.meaning_zh.includes('苹果')]),
      [['apple', true]],
    );
  }
});

test('error words are counted within the period asked for', async () => {
  const box = await toolbox();
  const { cloud } = box.device;
  for (const [word, daysAgo] of [
    ['pear', 1],
    ['apple', 1],
    ['apple', 2],
    ['pear', 9],
    ['pear', 10],
  ]) {
    const [{ word_id }] = await cloud.searchDictionary(word);
    const created_at = new Date(Date.now() - daysAgo * DAY_MS).toISOString();
    const answer = { mode: 'new', question_result: 'wrong', first_attempt_correct: false, created_at };
    await cloud.upsertLearningEvents([
      { event_id: randomUUID(), session_id: randomUUID(), word_id, ...answer },
    ]);
  }
  const shown = async (args) =>
    (await box.run('get_word_error_history', { ...args, present: true })).presentation.text;
  assert.equal(await shown({ days: 7 }), '近7天错词\napple · 2 次\npear · 1 次');
  assert.equal(await shown({ days: 30, limit: 1 }), '近30天错词（前1个）\npear · 3 次');
  assert.equal(await shown({ offset: 1 }), '历史错词\napple · 2 次');
});

test('a workflow resumes at the step that failed, under the same ids', async (t) => {
  const stored = new Map();
  const records = {
    get: async (_, id) => stored.get(id),
    put: async (_, id, value) => stored.set(id, structuredClone(value)),
  };
  const call = { context: { operationId: 'op' }, records, checked: (work) => work() };
  const outcomes = [{ saved: true }, { ok: false }, { requiresInput: true }, { saved: true }];
  const step = t.mock.fn(async () => outcomes.shift());
  const run = (args = {}) =>
    fixedWorkflow('two', args, call, async (steps) => (await steps.run('a', step), steps.run('b', step)));

  await assert.rejects(run(), { code: 'WORKFLOW_STEP_FAILED' });
  assert.deepEqual(await run(), { requiresInput: true, goalCompleted: false });
  for (const result of [await run(), await run()])
    assert.deepEqual(result, { saved: true, goalCompleted: true });
  await assert.rejects(run({ other: true }), { code: 'OPERATION_CONFLICT' });
  const [first, ...retries] = step.mock.calls.map(({ arguments: [context] }) => context.operationId);
  assert.deepEqual([retries.length, new Set([first, ...retries]).size], [3, 2]);
});

test('a read-back that disagrees is read again when the workflow goes on', async () => {
  const stored = new Map();
  const records = {
    get: async (_, id) => stored.get(id),
    put: async (_, id, value) => stored.set(id, structuredClone(value)),
  };
  const call = { context: { operationId: 'op' }, records, checked: (work) => work() };
  const revisions = [1, 2];
  const readBack = async () => ({ revision: revisions.shift() });
  const run = () =>
    fixedWorkflow('readback', {}, call, (steps) =>
      steps.run('readback', readBack, ({ revision }) => {
        if (revision !== 2) throw Object.assign(new Error('回读不一致'), { code: 'SAVE_READBACK_FAILED' });
      }),
    );

  await assert.rejects(run(), { code: 'SAVE_READBACK_FAILED' });
  assert.deepEqual(await run(), { revision: 2, goalCompleted: true });
  assert.deepEqual(revisions, []);
});

test('students who share a name are told apart by the learner', async () => {
  const { teacher } = await classOfOne();
  await toolbox({ teacher: teacher.user });
  const { accounts, ambiguous } = await teacher.run('find_accounts', { query: '小羽' });
  assert.deepEqual([accounts.length, ambiguous], [2, true]);
});
