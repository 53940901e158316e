import assert from 'node:assert/strict';
import { test } from 'node:test';

import { directCommand } from '../../../web/assistant/engine/index.js';
import { deferred } from '../../../web/lib/async.js';
import { calls, done, refusal, said, scriptedEngine } from './engines.js';

const answer = (text) => ({ value: { answer: text } });
const chatting = (tools, options) => scriptedEngine(tools, { directReplies: true, ...options });
const picture = (name, bytes = 10) => ({ id: name, name, kind: 'image', dataUrl: 'x'.repeat(bytes) });
const offered = (rig) => rig.planRequests.at(-1).tools.map(({ name }) => name);

test('entry commands', () => {
  const errors = (days) => ['get_word_error_history', { days, limit: 10, present: true }];
  const cases = [
    ['打开我的笔记', ['open_page', { route: 'my-notes' }]],
    ['请帮我 切换到「我的」页面吧！', ['open_page', { route: 'me' }]],
    ['开始随身听', ['start_practice', { mode: 'listening' }]],
    ['最近7天错得最多的单词有哪些？', errors(7)],
    ['帮我查一下我近 ３０ 天的错词', errors(30)],
    ['最近哪些单词老是答错', errors(30)],
    ['最近1000天错得最多的单词有哪些？'],
    ['开始语法学习'],
    ['打开我的笔记，然后删掉第一条'],
    ['打开constructor'],
  ];
  for (const [text, expected] of cases) {
    const command = directCommand(text);
    assert.deepEqual(command ? [command.name, command.arguments] : undefined, expected, text);
  }
});

test('an entry command asks no model, and says nothing that its tool has not confirmed', async () => {
  const rig = chatting({ open_page: ({ route }) => ({ opened: true, verified: route === 'my-notes' }) });
  assert.deepEqual(said(await rig.ask('打开我的笔记')), ['打开我的笔记', '已打开我的笔记']);
  assert.equal((await rig.ask('打开首页')).error, '入口操作尚未确认完成，请稍后重试');
  assert.deepEqual([rig.planRequests, rig.replyRequests], [[], []]);
});

test('"too easy" after junior exercises reads the senior ones without a model', async () => {
  const items = [{ id: 'J_1', title: '定语从句基础' }];
  const execute = () => ({ items, presentation: { text: '第 1 题' } });
  const rig = chatting({ read_builtin_content: { readOnly: true, presentResult: true, execute } });
  const read = calls(['read_builtin_content', { kind: 'grammar', view: 'exercises' }]);
  await rig.ask('带我做定语从句', { ...read, completeAfterTools: true });
  assert.equal((await rig.ask('太简单了，来点高中的')).status, 'completed');
  const { query, scope } = rig.executed[1].args;
  assert.deepEqual([query, scope, rig.planRequests.length], ['定语从句', 'senior', 1]);
});

test('conversation is answered directly, and what concerns the app is planned', async () => {
  const cases = {
    '讲讲 affect 和 effect 的区别': 'reply',
    '请批改这篇作文\n今天复习了我的笔记': 'reply',
    '太简单了，来点高中的': 'reply',
    '请批改这篇作文，然后保存到笔记': 'plan',
    把收藏的单词做成词书: 'plan',
    蓝羽有什么功能: 'plan',
    'Please open my favorites': 'plan',
  };
  for (const [text, way] of Object.entries(cases)) {
    const rig = chatting();
    rig.replies.push(answer('reply'));
    assert.equal(said(await rig.ask(text, done('plan'))).at(-1), way, text);
  }
});

test('a reply that hands over goes on to planning, for that turn only', async () => {
  const rig = chatting();
  rig.replies.push({ value: { requiresApp: true } }, answer('不客气'));
  await rig.ask('每天背五十个', done('已了解'));
  assert.deepEqual(said(await rig.ask('谢谢')), ['每天背五十个', '已了解', '谢谢', '不客气']);
});

test('a failed plan is answered by a reply, unless it touched the account’s data', async () => {
  const rig = chatting({ list_notes: { readOnly: true, execute: () => ({}) } });
  rig.replies.push(answer('这样学'));
  const answered = await rig.ask('查词 apple', 'nonsense');
  assert.deepEqual([answered.status, answered.messages[1].fallbackReply], ['completed', true]);

  const failed = await rig.ask('看看我的笔记', calls(['list_notes']), 'nonsense');
  assert.deepEqual([failed.status, rig.replyRequests.length], ['error', 1]);
});

test('a failed reply pauses the task, unless trying again cannot help', async () => {
  const cases = [
    [refusal('PROVIDER_TIMEOUT'), 'paused', 'AI 暂时无法回复，请稍后继续', 1],
    [refusal('ASSISTANT_STREAM_INTERRUPTED'), 'paused', 'refused: ASSISTANT_STREAM_INTERRUPTED', 1],
    [{ value: { answer: 'a', extra: 1 } }, 'paused', 'AI 暂时无法回复，请稍后继续', 2],
    [refusal('AI_NOT_CONFIGURED'), 'error', 'refused: AI_NOT_CONFIGURED', 1],
  ];
  for (const [reply, status, error, operations] of cases) {
    const rig = chatting();
    rig.replies.push(reply, answer('你好'));
    const task = await rig.ask('hello');
    assert.deepEqual([task.status, task.error], [status, error]);
    assert.equal((await rig.continueWith()).status, 'completed');
    assert.equal(new Set(rig.replyRequests.map(({ operationId }) => operationId)).size, operations);
  }
});

test('stopping drops the rest of a streamed reply, and the next instruction waits for it to end', async () => {
  const [streaming, rest] = [deferred(), deferred()];
  const rig = chatting();
  const stream = async ({ onDelta }) => {
    onDelta('Once');
    streaming.resolve();
    await rest.promise;
    onDelta(' upon');
    return answer('Once upon');
  };
  rig.replies.push(stream, answer('Hi'));
  rig.ask('a story');
  await streaming.promise;
  assert.equal(rig.engine.current().replyPreview, 'Once');
  await assert.rejects(rig.ask('hello'), { code: 'ASSISTANT_BUSY' });

  const stopped = rig.engine.cancel();
  assert.deepEqual([stopped.status, stopped.error, stopped.replyPreview], ['cancelled', '', undefined]);
  const next = rig.ask('hello');
  rest.resolve();
  assert.deepEqual(said(await next), ['a story', 'hello', 'Hi']);
});

test('a message means the attachments it names, else its own, else the latest it refers to', async () => {
  const rig = chatting();
  const cases = [
    ['看看', [picture('a.jpg')], ['a.jpg']],
    ['还有这个', [picture('b.jpg')], ['b.jpg']],
    ['谢谢', [], undefined],
    ['图片里写了什么', [], ['b.jpg']],
    ['a.jpg 呢', [], ['a.jpg']],
    ['不要读取图片，讲个笑话', [], undefined],
  ];
  for (const [text, attachments, expected] of cases) {
    rig.replies.push(answer('好'));
    await rig.engine.submit(text, { attachments });
    const names = rig.replyRequests.at(-1).input.materials?.map(({ name }) => name);
    assert.deepEqual(names, expected, text);
  }
});

test('pictures that do not fit are transcribed once; text that does not fit is refused', async (t) => {
  const readReplyMaterial = t.mock.fn(async ({ name }) => ({ content: `text of ${name}` }));
  const rig = chatting({}, { readReplyMaterial });
  rig.replies.push(answer('好'), answer('好'));
  await rig.engine.submit('批改', { attachments: [picture('a', 400_000), picture('b', 400_000)] });
  await rig.ask('再评分');
  assert.deepEqual(rig.replyRequests[1].input.materials[1], { name: 'b', text: 'text of b' });
  assert.equal(readReplyMaterial.mock.callCount(), 2);

  const attachments = [{ name: 'long', kind: 'document', content: '字'.repeat(240_000) }];
  assert.equal((await rig.engine.submit('总结', { attachments })).error, '材料较长，请分段提交后再继续');
});

test('a large catalogue is offered by hints, by use and through load_tools', async () => {
  const toolsNamed = (names) => Object.fromEntries(names.map((name) => [name, () => ({})]));
  const fillers = Array.from({ length: 13 }, (_, index) => `tool_${index}`);
  const small = scriptedEngine(toolsNamed([...fillers, 'get_context', 'create_wordbook']));
  await small.ask('你好', done('好'));
  assert.equal(offered(small).length, 16);

  const rig = scriptedEngine(toolsNamed([...fillers, 'get_context', 'create_wordbook', 'delete_wordbook']));
  await rig.ask('删除收藏的那本词书', done('好'));
  assert.deepEqual(offered(rig), ['get_context', 'show_conversation', 'delete_wordbook', 'load_tools']);
  await rig.ask('把收藏的单词做成词书', calls(['load_tools', { names: ['tool_3'] }]), done('好'));
  assert.deepEqual(offered(rig).slice(2), ['tool_3', 'create_wordbook', 'delete_wordbook', 'load_tools']);
  assert.doesNotMatch(rig.planRequests.at(-1).tools.at(-1).description, /tool_3|create_wordbook/);
});

test('a long transcript becomes a digest and its last 16 messages', async () => {
  const rig = scriptedEngine({ read: { readOnly: true, execute: () => ({ text: '😀'.repeat(1000) }) } });
  await rig.ask('读', ...Array(15).fill(calls(['read', { text: `a${'😀'.repeat(400)}` }])), done('好'));
  const [before, after] = rig.planRequests.slice(-2).map(({ messages }) => messages);
  assert.deepEqual([before.length, after.length], [29, 17]);
  assert.deepEqual(JSON.parse(after[0].content).previousUserInstructions, ['读']);
  assert.deepEqual(after.map(({ content }) => content.length > 1600).slice(1), [
    ...Array(15).fill(false),
    true,
  ]);
  assert.doesNotMatch(after.at(-2).content, /\\ud83d/, 'no character is cut in half');
});
