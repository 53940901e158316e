import assert from 'node:assert/strict';
import { test } from 'node:test';

import { deferred } from '../../../web/lib/async.js';
import { calls, done, refusal, said, scriptedEngine } from './engines.js';

const saved = () => ({ saved: true, summary: '已保存' });
const reading = (execute) => ({ readOnly: true, execute });
const lastSent = (rig) => rig.planRequests.at(-1).messages.at(-1).content;
const operationIds = (rig) => rig.executed.map(({ operationId }) => operationId);

test('a claim of success needs an authoritative receipt', async (t) => {
  const claim = done('保存好了', { requiresAction: true });
  const cases = {
    'no call at all': [null, claim],
    'a request that was only submitted': [{ submitted: true, saved: true }, done('保存好了')],
    'a result without a mark': [{ id: 1 }, claim],
    'evidence that names no receipt': [
      { saved: true },
      { ...claim, completionEvidence: [{ operationId: 'x' }] },
    ],
  };
  for (const [name, [result, ending]] of Object.entries(cases)) {
    await t.test(name, async () => {
      const rig = scriptedEngine({ write: () => result });
      const task = await rig.ask('保存', ...(result ? [calls(['write'])] : []), ending, ending, ending);
      assert.deepEqual([task.status, task.error], ['error', '操作尚未核验完成，可继续检查执行结果']);
      assert.deepEqual(said(task), ['保存']);
      assert.match(lastSent(rig), /COMPLETION_EVIDENCE_REQUIRED/);
    });
  }
});

test('confirmed calls complete the task without another model call, but not a later turn', async () => {
  const rig = scriptedEngine({ write: saved });
  const task = await rig.ask('保存', { ...calls(['write']), completeAfterTools: true });
  assert.deepEqual([task.status, said(task), rig.planRequests.length], ['completed', ['保存', '已保存'], 1]);

  const claim = done('又保存了', { requiresAction: true });
  assert.equal((await rig.ask('再保存一份', claim, claim, claim)).status, 'error');
});

test('a write is repeated only when another has come between', async () => {
  const rig = scriptedEngine({ add: saved, remove: saved });
  const [add, remove] = [['add'], ['remove']];
  await rig.ask('改', calls(add), calls(add), calls(remove), calls(add), calls(remove, add), done('好'));
  assert.deepEqual(
    rig.executed.map(({ name }) => name),
    ['add', 'remove', 'add', 'remove', 'add'],
  );
});

test('a write whose answer is lost keeps its operation id through a restart and a later turn', async () => {
  let answers = 0;
  const rig = scriptedEngine({
    write: () => (++answers > 2 ? saved() : Promise.reject(new TypeError('Failed to fetch'))),
  });
  const failed = await rig.ask('保存', calls(['write', { text: 'a' }]));
  assert.deepEqual([failed.status, failed.error], ['error', '任务失败，请重试']);

  rig.restart();
  assert.equal((await rig.continueWith()).status, 'error');
  const task = await rig.ask(
    '再试一次',
    calls(['write', { text: 'a' }]),
    done('好了', { requiresAction: true }),
  );
  assert.equal(task.status, 'completed');
  assert.equal(new Set(operationIds(rig)).size, 1);

  // Once answered it is history: the same request later on is a new write.
  rig.restart();
  await rig.ask('再来一份', calls(['write', { text: 'a' }]), done('好了'));
  assert.equal(new Set(operationIds(rig)).size, 2);
});

test('a crash during a call reopens the task paused, with that call pending', async () => {
  const [started, never] = [deferred(), deferred()];
  const rig = scriptedEngine({
    write: () => (rig.executed.length > 1 ? saved() : (started.resolve(), never.promise)),
  });
  rig.ask('保存', { ...calls(['write']), completeAfterTools: true });
  await started.promise;

  const restored = await rig.restart().ready();
  assert.deepEqual(
    [restored.status, restored.steps[0].status, restored.recovered],
    ['paused', 'paused', true],
  );
  assert.equal((await rig.continueWith()).status, 'completed');
  assert.equal(new Set(operationIds(rig)).size, 1);
});

test('an edited instruction replaces the rest of the chat and keeps what was created', async () => {
  const rig = scriptedEngine({ create: { preserveOnEdit: true, execute: saved } });
  const first = await rig.ask('建一本', calls(['create']), done('建好了'));
  rig.plans.push(calls(['create']), done('沿用那本', { requiresAction: true }));
  const task = await rig.engine.submit('建一本并打开', { editedMessageId: first.messages[0].id });
  assert.deepEqual([said(task), rig.executed.length], [['建一本并打开', '沿用那本'], 1]);
});

test('a malformed plan or call ends the run with its own message', async (t) => {
  const twice = { id: 'a', name: 'read' };
  const cases = [
    ['text', 'AI 返回的任务步骤无效，请重试'],
    [{ toolCalls: {} }, 'AI 返回的操作列表无效，请重试'],
    [{ message: ' ' }, 'AI 未返回有效答复或操作，请重试当前步骤'],
    [{ toolCalls: [{ name: 'read', arguments: [] }] }, 'AI 返回的操作参数无效'],
    [{ toolCalls: [twice, twice] }, 'AI 单步操作编号重复，请重试'],
    [calls(['unheard_of']), '当前账号没有此操作权限，或操作暂不可用'],
    [done('ID: 42'), '没有收到具体答复，请重试'],
  ];
  for (const [plan, message] of cases) {
    await t.test(message, async () => {
      const rig = scriptedEngine({ read: reading(() => ({})) });
      const task = await rig.ask('做', plan);
      assert.deepEqual([task.status, task.error, rig.executed], ['error', message, []]);
    });
  }
});

test('the model may correct a call three times in a row, and a lost plan once', async () => {
  const inputSchema = { type: 'object', properties: { ids: { type: 'array', items: { type: 'integer' } } } };
  const rig = scriptedEngine({ write: { inputSchema, execute: saved } });
  const wrong = calls(['write', { ids: [1, 'two'] }]);
  const task = await rig.ask('保存', wrong, wrong, wrong, wrong);
  assert.deepEqual([task.error, rig.planRequests.length, rig.executed], ['参数.ids[2]类型不正确', 4, []]);

  const lost = refusal('ASSISTANT_INVALID_RESPONSE', {
    data: { usage: { input_tokens: 5, output_tokens: 2 } },
  });
  const again = await rig.ask('重来', lost, lost);
  assert.deepEqual([again.status, again.usage.totalTokens, rig.planRequests.length], ['error', 14, 6]);
});

test('a planning step whose answer may still come is asked again under the same id', async () => {
  const rig = scriptedEngine();
  await rig.ask('问', new TypeError('Failed to fetch'));
  await rig.continueWith(done('答'));
  assert.equal(rig.planRequests[0].operationId, rig.planRequests[1].operationId);
});

test('"继续" grants another window of steps, with ids of their own', async () => {
  const rig = scriptedEngine({ read: reading(() => ({})) }, { maxSteps: 2 });
  const read = calls(['read']);
  assert.equal((await rig.ask('查', read, read)).error, '任务步骤较多，点击继续后接着处理');
  const task = await rig.continueWith(read, done('查完了'));
  assert.deepEqual([task.status, task.steps.length], ['completed', 3]);
});

test('reading the same page a fourth time stops the run, unless a write came between', async () => {
  let reads = 0;
  const rig = scriptedEngine({ inspect_ui: reading(() => ({ ref: ++reads, text: 'same' })), write: saved });
  const look = calls(['inspect_ui']);
  const task = await rig.ask('看', look, look, look, calls(['write']), look, look, look, look);
  assert.deepEqual([task.error, reads], ['没有新的查询结果，已停止重复查询。请补充具体目标后继续', 6]);
});

test('a mere report of progress is sent back once', async () => {
  const progress = done('已读取笔记，正在整理…');
  assert.deepEqual(said(await scriptedEngine().ask('问', progress, done('三条'))), ['问', '三条']);
  assert.equal(
    (await scriptedEngine().ask('问', progress, progress)).error,
    'AI 尚未提供实际答复，请重试当前问题',
  );
});

test('error words are never answered from the model’s imagination', async () => {
  const task = await scriptedEngine().ask('分析一下我的错词', done('apple'));
  assert.equal(task.error, '没有读取到错词记录，请重试');
});

test('a tool’s question offers its candidates, and the choice shows as its label', async () => {
  const candidates = [{ id: 's1', display_name: '小明', email: 'a@example.com' }, {}];
  const rig = scriptedEngine({
    assign: () => ({
      ok: false,
      requiresInput: true,
      question: '哪位？',
      error: { details: { candidates } },
    }),
  });
  const waiting = await rig.ask('布置', calls(['assign'], ['assign', { other: true }]));
  assert.deepEqual(
    [waiting.status, waiting.choices],
    ['waiting', [{ label: '小明 · a@example.com', value: 's1' }]],
  );

  const task = await rig.ask('s1', done('好'));
  assert.deepEqual(
    [said(task).at(-2), lastSent(rig), rig.executed.length],
    ['小明 · a@example.com', 's1', 1],
  );
});

test('neither secrets nor presentations reach the model', async () => {
  const result = { nested: { API_KEY: 'sk-live' }, presentation: { text: '**只给用户看**' } };
  const rig = scriptedEngine({ show: { ...reading(() => result), presentResult: true } });
  const task = await rig.ask('看', calls(['show']), done('好'));
  assert.deepEqual(said(task), ['看', '只给用户看', '好']);
  assert.match(lastSent(rig), /"API_KEY":"\[已隐藏\]".*"presentationDelivered":true/);
  assert.doesNotMatch(lastSent(rig), /只给用户看/);
});

test('a result that arrives after the account has changed changes nothing', async () => {
  const [started, result] = [deferred(), deferred()];
  const rig = scriptedEngine({ write: () => (started.resolve(), result.promise) });
  const running = rig.ask('保存', { ...calls(['write']), completeAfterTools: true });
  await started.promise;
  rig.identity = { userId: 'bob', generation: 2 };
  assert.equal(await rig.engine.ready(), null);
  result.resolve(saved());
  assert.equal(await running, null);
  assert.deepEqual((await rig.engine.listHistory()).items, []);

  rig.identity = { userId: 'ann', generation: 3 };
  const own = await rig.engine.ready();
  assert.deepEqual([own.status, said(own)], ['paused', ['保存']]);
});

test('nothing is executed that could not be checkpointed first', async (t) => {
  t.mock.method(console, 'warn', () => {});
  const put = async (_, record) => assert.ok(!record.receipts.some(([, receipt]) => receipt.attempted));
  const rig = scriptedEngine({ write: saved }, { checkpointStore: { get: async () => null, put } });
  const task = await rig.ask('保存', calls(['write']));
  assert.deepEqual([task.error, rig.executed], ['无法保存任务恢复点，请重试后继续', []]);
});

test('an instruction holds 16000 characters, and works without any store', async () => {
  const rig = scriptedEngine({}, { checkpointStore: false });
  await assert.rejects(rig.ask('字'.repeat(16001)), { message: '指令不能超过16000字' });
  assert.equal((await rig.ask('字'.repeat(16000), done('好'))).title, `${'字'.repeat(19)}…`);
  assert.equal((await rig.engine.listHistory()).items.length, 1);
});
