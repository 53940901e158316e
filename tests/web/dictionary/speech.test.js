import assert from 'node:assert/strict';
import { test } from 'node:test';
import { setImmediate as nextTurn } from 'node:timers/promises';

import { create } from '../../../web/dictionary/speech/pronunciation-audio.js';
import { ipaLines } from '../../../web/dictionary/speech/pronunciation-markup.js';
import { createSpeechAdapter, selectSpeechVoice } from '../../../web/dictionary/speech/speech-adapter.js';
import { deferred } from '../../../web/lib/async.js';
import { markupText } from '../../../web/lib/html.js';

const clip = (body, type = 'audio/mpeg') => new Response(body, { headers: { 'Content-Type': type } });
const busy = (retryAfter) => new Response('', { status: 503, headers: { 'Retry-After': retryAfter } });

async function until(condition) {
  while (!condition()) await nextTurn();
}

function fakeCaches(stores) {
  return {
    async open(name) {
      if (!stores.has(name)) stores.set(name, new Map());
      const store = stores.get(name);
      return {
        match: async (key) => store.get(key)?.clone(),
        async put(key, response) {
          store.set(key, response);
          stores.writes = (stores.writes ?? 0) + 1;
        },
        delete: async (key) => store.delete(key),
        keys: async () => [...store.keys()],
      };
    },
  };
}

/** A player whose service answers each text with that text, and whose loudspeaker notes what it has played. */
function setUp(t, options) {
  t.mock.timers.enable({ apis: ['setTimeout', 'Date'] });
  const rig = { heard: [], requests: [], stores: new Map(), userId: 'ann', answer: (text) => clip(text) };
  class Audio extends EventTarget {
    constructor(blob) {
      super();
      this.blob = blob;
    }
    async play() {
      rig.heard.push(`clip:${await this.blob.text()}`);
      this.dispatchEvent(new Event('ended'));
    }
    pause() {}
    load() {}
    removeAttribute() {}
  }
  const URL = { createObjectURL: (blob) => blob, revokeObjectURL() {} };
  const cloud = {
    session: { access_token: 'token' },
    ensureSession: async () => true,
    sessionIdentity: () => ({ userId: rig.userId }),
    isSessionIdentityCurrent: ({ userId }) => userId === rig.userId,
  };
  async function fetch(_, { body }) {
    rig.requests.push(JSON.parse(body).text);
    return rig.answer(JSON.parse(body).text);
  }
  rig.player = create(
    { Audio, URL, caches: fakeCaches(rig.stores) },
    { cloud, fetch, endpoint: 'https://s', ...options },
  );
  rig.speak = (text, lang) =>
    rig.player.speak(text, { lang, fallback: async () => rig.heard.push(`system:${text}`) });
  rig.stored = (userId) => rig.stores.get(`lumaquill-pronunciation-v1-${userId}`)?.size ?? 0;
  return rig;
}

test('shorthand is spelt out, and what the service cannot say goes to the system unasked', async (t) => {
  const rig = setUp(t);
  await rig.speak('lend sb / one’s  STH');
  assert.deepEqual(rig.heard, ["clip:lend somebody, someone's something"]);

  for (const [text, lang] of [['a'.repeat(601)], ['a\tb'], ['mate', 'en-AU']]) {
    await rig.speak(text, lang);
    assert.equal(rig.heard.at(-1), `system:${text}`);
  }
  assert.equal(rig.requests.length, 1);
});

test('only a usable clip is played', async (t) => {
  const rig = setUp(t);
  const cases = [
    [clip('a', 'audio/mpeg; codecs=mp3'), 'clip:a'],
    [clip('b', 'text/html'), 'system:1'],
    [clip(''), 'system:2'],
    [clip(new Uint8Array(512 * 1024 + 1)), 'system:3'],
  ];
  for (const [index, [response, heard]] of cases.entries()) {
    rig.answer = () => response;
    await rig.speak(String(index));
    assert.equal(rig.heard.at(-1), heard);
    t.mock.timers.tick(15_000);
  }
  assert.equal(rig.requests.length, cases.length);
});

test('a failing service is left alone for as long as it asks, within limits', async (t) => {
  const rig = setUp(t);
  const cases = [
    [() => busy('600'), 300_000],
    [() => busy('Wed, 21 Oct 2099 07:28:00 GMT'), 15_000],
    [() => Promise.reject(new TypeError('Failed to fetch')), 15_000],
  ];
  for (const [answer, pause] of cases) {
    rig.answer = answer;
    rig.requests.length = 0;
    // A failed preload asks for the short pause as well, which must not cut the long one.
    await Promise.all([rig.speak('cat'), rig.player.preloadPronunciations(['cat'])]);
    t.mock.timers.tick(pause - 1);
    await rig.speak('cat');
    assert.deepEqual([rig.requests, rig.heard.at(-1)], [['cat'], 'system:cat']);
    t.mock.timers.tick(1);
  }
});

test('a slow clip gives way to the system, and a new word cancels the old one', async (t) => {
  const rig = setUp(t);
  rig.answer = () => deferred().promise;
  const first = rig.speak('first');
  const second = rig.speak('second');
  await assert.rejects(first, { name: 'AbortError' });
  await until(() => rig.requests.length);
  t.mock.timers.tick(1300);
  await second;
  assert.deepEqual(rig.heard, ['system:second']);
});

test('a clip that arrives after an account switch is neither played nor stored', async (t) => {
  const rig = setUp(t);
  const reply = deferred();
  rig.answer = () => reply.promise;
  const speaking = rig.speak('cat');
  await until(() => rig.requests.length);
  rig.userId = 'bob';
  reply.resolve(clip('cat'));
  await assert.rejects(speaking, { name: 'AbortError' });
  assert.deepEqual([rig.heard, rig.stored('ann'), rig.stored('bob')], [[], 0, 0]);
});

test('the disk keeps the newest clips for when the memory has forgotten them', async (t) => {
  const rig = setUp(t, { maxDiskEntries: 2, maxMemoryEntries: 1 });
  for (const word of ['one', 'two', 'three']) await rig.speak(word);
  await until(() => rig.stores.writes === 3);
  for (const word of ['two', 'three', 'one']) await rig.speak(word);
  assert.deepEqual(rig.requests, ['one', 'two', 'three', 'one']);
});

test('preloading shares downloads, runs two at a time and drops the oldest wishes', async (t) => {
  const rig = setUp(t);
  const gate = deferred();
  rig.answer = (text) => gate.promise.then(() => clip(text));
  const items = (prefix) =>
    Array.from({ length: 9 }, (_, at) => ({ word: prefix + at, exampleEn: `${prefix}${at}.` }));
  const preloads = ['a', 'a', 'b'].map((prefix) => rig.player.preloadPronunciations(items(prefix)));
  await until(() => rig.requests.length >= 2);
  assert.deepEqual(rig.requests.toSorted(), ['a0', 'a0.']);

  gate.resolve();
  await Promise.all(preloads);
  const lastCall = items('b').slice(0, 8).flatMap(Object.values);
  assert.deepEqual(rig.requests.slice(2).toSorted(), lastCall);
});

test('the system voice speaks one text at a time, in the accent asked for or not at all', async () => {
  const voices = [{ lang: 'en_GB' }, { lang: 'en-Latn-GB-x-rp', localService: true }];
  const spoken = [];
  const speechSynthesis = {
    getVoices: () => voices,
    cancel() {},
    speak: (utterance) => spoken.push(utterance),
  };
  const adapter = createSpeechAdapter({ speechSynthesis, SpeechSynthesisUtterance: class {} });

  const boundaries = [];
  const first = adapter.speak('第一', { lang: 'zh-CN' });
  const second = adapter.speak('two', { lang: 'en-GB', onBoundary: (word) => boundaries.push(word) });
  await assert.rejects(first, { name: 'AbortError', message: '播放已暂停' });
  spoken[1].onboundary({ charIndex: 1, charLength: 9 });
  spoken[1].onend();
  await second;
  assert.deepEqual([spoken[1].voice, boundaries], [voices[1], [{ charIndex: 1, charEnd: 3 }]]);
  assert.throws(() => selectSpeechVoice(speechSynthesis, {}, 'en-US'), /未找到美音/);
});

test('transcriptions are shown as learners know them, on one line when the accents agree', () => {
  const [us, uk] = ['US', 'UK'].map((accent) => (ipa) => ({ accent, ipa }));
  const cases = [
    [[us('/ɹɛd/'), uk('red')], 'IPA /red/'],
    [[uk('ˈwɔːtə'), us('ˈwɔtɚ'), us('ˈwɑɾɚ')], 'US 1 /ˈwɔtər/US 2 /ˈwɑtər/UK /ˈwɔːtə/'],
    [[], '暂无 IPA'],
  ];
  for (const [rows, shown] of cases) assert.equal(markupText(ipaLines(rows)).replace(/<.*?>/g, ''), shown);
});
