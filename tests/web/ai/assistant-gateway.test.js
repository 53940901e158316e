import assert from 'node:assert/strict';
import { randomUUID } from 'node:crypto';
import { test } from 'node:test';

import { deferred } from '../../../web/lib/async.js';
import { waitUntil } from '../../e2e/support/wait.js';
import { CHAT_COMPLETIONS, HAND_OVER, MESSAGES, planStep } from '../../services/ai-provider.js';
import { gatewayWith, refusalOf } from './support.js';

const TOOLS = [{ name: 'save_note', description: '保存笔记', inputSchema: { type: 'object' } }];
const INSTRUCTION = { role: 'user', content: '给 quill 加一条笔记' };
const PICTURE = 'data:image/jpeg;base64,/9j/4AAQ';

const toolResult = (name, result) => ({
  role: 'user',
  content: JSON.stringify({ toolResult: { name, result } }),
});

const step = (cloud, messages = [INSTRUCTION], more = {}) =>
  cloud.assistantStep({ messages, tools: TOOLS, operation_id: randomUUID(), ...more });

const chat = (cloud, onDelta, input) =>
  cloud.assistantGenerate({
    kind: 'chat_reply',
    prompt: '作答。',
    input: { conversation: [INSTRUCTION], autoRoute: true, ...input },
    operation_id: randomUUID(),
    onDelta,
  });

/** Each message of a request in one line: its role, and its calls or the calls that it answers. */
const OUTLINES = {
  [CHAT_COMPLETIONS]: {
    of: ({ role, tool_calls = [], tool_call_id = [] }) =>
      [role, ...tool_calls.map((call) => call.id + call.function.arguments)].concat(tool_call_id).join(' '),
    expected: [
      'system',
      'user',
      'assistant call_1_0{"text":"a"} call_1_1{}',
      'tool call_1_0',
      'tool call_1_1',
      'user',
    ],
  },
  [MESSAGES]: {
    of: ({ role, content }) =>
      [
        role,
        ...content.map(
          (block) => block.tool_use_id ?? (block.id ? block.id + JSON.stringify(block.input) : block.type),
        ),
      ].join(' '),
    expected: ['user text', 'assistant call_1_0{"text":"a"} call_1_1{}', 'user call_1_0 call_1_1 text'],
  },
};

for (const format of [CHAT_COMPLETIONS, MESSAGES]) {
  test(`${format}: tool calls go to the page, and their results back to the model`, async (t) => {
    const { provider, cloud } = await gatewayWith(t, { format, dailyLimit: 1 });
    const toolCalls = [{ name: 'save_note', arguments: { text: 'a' } }, { name: 'save_note' }];
    provider.reply(planStep({ toolCalls, completeAfterTools: true }));
    const first = await step(cloud, [INSTRUCTION], { app_context: '功能地图' });
    assert.deepEqual([first.done, first.completeAfterTools], [false, true]);
    assert.deepEqual(first.toolCalls[0], { id: 'call_0', name: 'save_note', arguments: { text: 'a' } });
    assert.match(provider.requests[0].system, /dailyNew[^]*功能地图$/);

    const completionEvidence = [{ operationId: 'op-1' }];
    provider.reply(planStep({ message: '已保存', requiresAction: true, completionEvidence }));
    const transcript = [
      INSTRUCTION,
      { role: 'assistant', content: JSON.stringify(first) },
      toolResult('save_note', { saved: true }),
      toolResult('completion_check', { ok: false }),
    ];
    const last = await step(cloud, transcript);
    assert.deepEqual(
      [last.done, last.requiresAction, last.completionEvidence],
      [true, true, completionEvidence],
    );
    assert.deepEqual(provider.requests[1].body.messages.map(OUTLINES[format].of), OUTLINES[format].expected);

    // A task is one request, so the limit lets it finish and stops the next.
    assert.equal((await refusalOf(step(cloud))).code, 'ASSISTANT_DAILY_LIMIT');
  });

  test(`${format}: a reply arrives while it is written`, async (t) => {
    const { provider, cloud } = await gatewayWith(t, { format });
    const rest = deferred();
    const pieces = [];
    provider.reply({
      stream: ['[', '1] 羽毛', rest.promise, '笔'],
      usage: { input: 70, cached: 30, output: 5 },
    });
    const reply = chat(cloud, (piece) => pieces.push(piece), {
      materials: [{ name: '作文', image: PICTURE }],
    });
    await waitUntil(() => pieces.length);
    rest.resolve();
    const { value, usage } = await reply;
    assert.deepEqual([pieces, value], [['[1] 羽毛', '笔'], { answer: '[1] 羽毛笔' }]);
    assert.deepEqual(usage, {
      input_tokens: 70,
      cached_input_tokens: 30,
      output_tokens: 5,
      total_tokens: 75,
    });
    assert.match(JSON.stringify(provider.requests[0].body.messages), /"type":"image/);

    provider.reply({ stream: ['半句'], breaksOff: true });
    assert.equal((await refusalOf(chat(cloud, () => {}))).code, 'PROVIDER_STREAM_INTERRUPTED');
  });
}

test('a plan that cannot be carried out is refused with the code that the engine recovers from', async (t) => {
  const { provider, cloud } = await gatewayWith(t);
  const rows = [
    [{ calls: [{ name: 'drop_everything' }] }, 'ASSISTANT_INVALID_TOOL'],
    [{ calls: [{ name: 'save_note', arguments: '{"text": ' }] }, 'ASSISTANT_INVALID_RESPONSE'],
    [{ text: ' ' }, 'ASSISTANT_INVALID_RESPONSE'],
    [{ calls: [{ name: 'save_note' }], end: 'length' }, 'ASSISTANT_OUTPUT_INCOMPLETE'],
    [{ calls: Array(17).fill({ name: 'save_note' }) }, 'ASSISTANT_COMPLEXITY_LIMIT'],
  ];
  for (const [reply, code] of rows) {
    provider.reply(reply);
    const error = await refusalOf(step(cloud));
    assert.deepEqual([error.code, error.data.usage.total_tokens], [code, 120]);
  }
});

test('a change claimed in plain words needs a receipt, and a step is replayed whatever its context', async (t) => {
  const { provider, cloud } = await gatewayWith(t);
  const operation_id = randomUUID();
  provider.reply('已保存的笔记有 3 条。', '好的，我已经帮你保存了。');
  assert.equal((await step(cloud)).requiresAction, false);
  assert.equal((await step(cloud, [INSTRUCTION], { operation_id })).requiresAction, true);
  assert.equal((await step(cloud, [INSTRUCTION], { operation_id, app_context: '新的' })).done, true);
  const changed = await refusalOf(step(cloud, [INSTRUCTION, INSTRUCTION], { operation_id }));
  assert.equal(changed.code, 'ASSISTANT_STEP_SETTLED');
});

test('a hand-over shows nothing and is free, and refusals survive the stream', async (t) => {
  const { provider, cloud } = await gatewayWith(t);
  provider.reply({ stream: [' ', HAND_OVER.slice(0, 4), HAND_OVER.slice(4)] });
  const { value, quota } = await chat(cloud, assert.fail);
  assert.deepEqual([value, quota.used], [{ requiresApp: true }, 0]);

  const materials = [{ name: '图', image: PICTURE }];
  provider.reply({ status: 400, body: { error: 'unknown variant image_url' } });
  assert.equal((await refusalOf(chat(cloud, assert.fail, { materials }))).code, 'PROVIDER_IMAGE_UNSUPPORTED');
  materials[0].image = 'https://example.com/private.png';
  assert.equal((await refusalOf(chat(cloud, assert.fail, { materials }))).status, 400);

  provider.reply({ status: 429, headers: { 'retry-after': '40' } });
  assert.ok((await refusalOf(chat(cloud, assert.fail))).retryAfter > 10);
});

test('the other kinds give an object with the texts that their callers need', async (t) => {
  const { provider, cloud } = await gatewayWith(t);
  const generate = (kind, input, operation_id = randomUUID()) =>
    cloud.assistantGenerate({ kind, prompt: '只返回 JSON', input, operation_id });
  for (const [kind, value] of Object.entries({
    general: { answer: '好' },
    article_translation: { translation: '译文' },
    story: { title: 'T', content: 'Story.', translation: '故事。' },
    wordbook: { entries: [] },
    image_transcription: { text: '手写' },
  })) {
    provider.reply(`\`\`\`json\n${JSON.stringify(value)}\n\`\`\``);
    assert.deepEqual(
      (await generate(kind, kind === 'image_transcription' ? { image: PICTURE } : {})).value,
      value,
    );
  }
  assert.equal(provider.requests.at(-1).body.messages.at(-1).content[1].image_url.url, PICTURE);

  // A word-book batch that is not JSON is kept by its tool and repaired, so it comes back as it was written.
  provider.reply('Here are your words: quay, pier', { text: '{"entries": [', end: 'length' });
  assert.equal((await generate('wordbook', {})).value, 'Here are your words: quay, pier');
  assert.equal((await generate('wordbook', {})).value, '{"entries": [');

  // Tools derive their operation ids, so a failed one must be usable again.
  const id = randomUUID();
  provider.reply({ json: { translation: '' } }, { json: { translation: '译文' } });
  assert.equal((await refusalOf(generate('article_translation', {}, id))).code, 'ASSISTANT_INVALID_RESPONSE');
  assert.equal((await generate('article_translation', {}, id)).value.translation, '译文');
});
