import assert from 'node:assert/strict';
import { test } from 'node:test';

import { retryAfterMilliseconds } from '../../../web/backend/server-pause.js';
import { useServices } from './devices.js';

const signUp = useServices();
const GATEWAY = /ai-gateway/;

/** Sends the bytes one at a time, so that every line and character is cut somewhere. */
function streamOf(content) {
  const bytes = typeof content === 'string' ? new TextEncoder().encode(content) : content;
  const body = ReadableStream.from([...bytes].map((byte) => Uint8Array.of(byte)));
  return new Response(body, { headers: { 'Content-Type': 'application/x-ndjson; charset=utf-8' } });
}

test('Retry-After is whole seconds or an exact date, up to five minutes', () => {
  const now = Date.parse('2026-03-01T08:00:00Z');
  for (const [value, wait] of [
    ['12', 12_000],
    ['600', 300_000],
    ['Sun, 01 Mar 2026 08:00:30 GMT', 30_000],
    ['Sun, 1 Mar 2026 08:00:30 GMT', 0],
    ['Mon, 01 Mar 2026 08:00:30 GMT', 0],
    ['Sun, 01 Mar 2026 07:59:00 GMT', 0],
    ['1.5', 0],
    [null, 0],
  ]) {
    assert.equal(retryAfterMilliseconds(value, now), wait, value);
  }
});

test('a pause stops calls until it ends or the account changes', async () => {
  const device = await signUp();
  const { cloud, network } = device;
  const ask = () => cloud.getWordTranslationQuota();
  network.answer(
    GATEWAY,
    { error: '忙', code: 'BUSY' },
    { status: 429, headers: { 'Retry-After': '60' }, times: 2 },
  );
  network.answer(GATEWAY, { quota: {} });

  await assert.rejects(ask(), { message: '忙', code: 'BUSY', retryAfter: 60 });
  await assert.rejects(ask(), { code: 'AI_RETRY_LATER', status: 429 });
  device.clockAheadMs = 60_000;
  await assert.rejects(ask(), { code: 'BUSY' });
  cloud.saveSession(device.user.session);
  assert.deepEqual(await ask(), { quota: {} });
});

test('a streamed reply gives its pieces and its result, or says that it broke off', async () => {
  const { cloud, network } = await signUp();
  const pieces = [];
  const chat = (content) => {
    network.intercept(GATEWAY, () => streamOf(content));
    return cloud.assistantGenerate({ kind: 'chat_reply' }, { onDelta: (text) => pieces.push(text) });
  };
  const delta = '{"type":"delta","text":"你好"}\n';
  assert.deepEqual(await chat(`${delta}\n${delta}{"type":"result","result":{"ok":1}}`), { ok: 1 });
  assert.deepEqual(pieces, ['你好', '你好']);

  for (const broken of [delta, `${delta}{"type":"res`, '{"type":"other"}\n', Uint8Array.of(0xff, 10)]) {
    await assert.rejects(chat(broken), { code: 'ASSISTANT_STREAM_INTERRUPTED' });
  }
  await assert.rejects(chat('{"type":"error","error":"坏了","status":200}'), {
    message: '坏了',
    status: 502,
  });
  await assert.rejects(chat('{"type":"error","error":"忙","status":503,"retryAfter":7}'), { retryAfter: 7 });
});

test('a translation is taken only when it is whole and in the right language', async () => {
  const { cloud, network } = await signUp();
  const pairs = [
    { en: 'Hi.', zh: '嗨。' },
    { en: 'Bye.', zh: '再见。' },
  ];
  const aligned = {
    content: '嗨。再见。',
    alignment: 'sentence-v1',
    sentencePairs: pairs,
    paragraphPairs: pairs,
  };
  const article = () => cloud.translateArticle('Hi.\r\nBye.', { alignment: 'sentence-v1' });
  const word = () => cloud.translateWord(' Don’t ');
  const sentence = () => cloud.translateArticle('嗨', { scope: 'sentence', targetLanguage: 'en' });

  for (const [translate, answer, refusal] of [
    [article, aligned],
    [article, { ...aligned, sentencePairs: pairs.slice(1) }, '未返回完整逐句对照译文，请重试'],
    [article, { content: ' ' }, '未返回完整中文译文，请重试'],
    [sentence, { content: 'Hi 嗨' }, '未返回完整英文句子译文，请重试'],
    [word, { word: "don't", meaning_zh: '不要' }],
    [word, { word: "don't", meaning_zh: '<b>不要</b>' }, '未返回有效中文释义，请重试'],
    [word, { word: 'do', meaning_zh: '做' }, '未返回有效中文释义，请重试'],
  ]) {
    network.answer(GATEWAY, answer);
    if (refusal) await assert.rejects(translate(), { message: refusal });
    else assert.deepEqual(await translate(), answer);
  }
});
