// What the shell supplies in a browser's stead.
import assert from 'node:assert/strict';
import { readFile } from 'node:fs/promises';
import { test } from 'node:test';
import { APP_URL, BUILD } from '../support/host.js';
import { launchApp, waitUntil } from '../support/index.js';

test('the app origin is served from the asset table', async (t) => {
  const { page } = await launchApp(t, { services: false });
  const get = (address) =>
    page.evaluate(async (url) => {
      const response = await fetch(url);
      return [response.headers.get('Content-Type'), await response.text()];
    }, address);
  const built = (name) => readFile(`${BUILD}/pwa/${name}`, 'utf8');

  assert.deepEqual(await get('config.js?v=1'), ['text/javascript', await built('config.js')]);
  for (const address of ['/', '/etc/passwd', '/..%2f..%2f..%2f..%2fetc/passwd']) {
    assert.deepEqual(await get(address), ['text/html', await built('index.html')], address);
  }
  await assert.rejects(get('lumaquill://elsewhere/config.js'), /Failed to fetch/);
  await assert.rejects(get('file:///etc/passwd'), /Failed to fetch/);
});

test('a script runs only with the right digest', async (t) => {
  const { page } = await launchApp(t, { services: false });
  const runsWith = (change) =>
    page.evaluate(async (digest) => {
      const { src, integrity } = document.querySelector('script[src^="config.js"]');
      delete globalThis.LUMAQUILL_SUPABASE;
      const script = Object.assign(document.createElement('script'), { src, integrity: digest ?? integrity });
      await new Promise((resolve) => {
        script.onload = script.onerror = resolve;
        document.head.append(script);
      });
      return 'LUMAQUILL_SUPABASE' in globalThis;
    }, change);

  assert.equal(await runsWith(`sha256-${Buffer.alloc(32).toString('base64')}`), false);
  assert.equal(await runsWith(null), true);
});

test('storage survives a restart, with what the page saves as its window closes', async (t) => {
  const app = await launchApp(t, { services: false });
  const useStore = (value) =>
    app.page.evaluate(async (written) => {
      const opening = indexedDB.open('restart-test');
      opening.onupgradeneeded = () => opening.result.createObjectStore('words');
      await new Promise((resolve) => (opening.onsuccess = resolve));
      const transaction = opening.result.transaction('words', 'readwrite');
      if (written) transaction.objectStore('words').put(written, 1);
      const reading = transaction.objectStore('words').get(1);
      await new Promise((resolve) => (transaction.oncomplete = resolve));
      return reading.result;
    }, value);

  await useStore('羽 feather');
  await app.page.evaluate(() =>
    addEventListener('beforeunload', () => localStorage.setItem('last', 'saved')),
  );
  await app.restart();

  assert.equal(await useStore(), '羽 feather');
  assert.equal(await app.page.evaluate(() => localStorage.getItem('last')), 'saved');
});

test('speech makes sound, and reports its words and its end', async (t) => {
  const { page } = await launchApp(t, { services: false });
  const speak = (text, lang) =>
    page.evaluate(
      async (said, language) => {
        const sounds = new Set();
        const { play } = HTMLMediaElement.prototype;
        HTMLMediaElement.prototype.play = function () {
          sounds.add(this.src);
          return play.call(this);
        };
        const utterance = new SpeechSynthesisUtterance(said);
        utterance.voice = speechSynthesis.getVoices().find((voice) => voice.lang === language);
        const events = [];
        utterance.onstart = () => events.push('start');
        utterance.onboundary = ({ charIndex, charLength }) => events.push(said.substr(charIndex, charLength));
        const ended = new Promise((resolve) => (utterance.onend = utterance.onerror = resolve));
        speechSynthesis.speak(utterance);
        events.push((await ended).type);

        const bytes = await (await fetch([...sounds][0])).arrayBuffer();
        const sound = await new OfflineAudioContext(1, 1, 22_050).decodeAudioData(bytes);
        return { events, loud: sound.getChannelData(0).some((sample) => sample > 0.1) };
      },
      text,
      lang,
    );

  assert.deepEqual(await speak('Good morning. Sit down.', 'en-GB'), {
    events: ['start', 'Good', 'morning', 'Sit', 'down', 'end'],
    loud: true,
  });
  assert.deepEqual(await speak('你好，世界', 'zh-CN'), {
    events: ['start', '你好', '世界', 'end'],
    loud: true,
  });

  const cancelled = await page.evaluate(() => {
    const utterances = ['A rather long first sentence.', 'Next.'].map(
      (text) => new SpeechSynthesisUtterance(text),
    );
    utterances[0].onboundary = () => speechSynthesis.cancel();
    const outcomes = utterances.map(
      (utterance) =>
        new Promise((resolve) => (utterance.onend = utterance.onerror = (e) => resolve(e.error))),
    );
    for (const utterance of utterances) speechSynthesis.speak(utterance);
    return Promise.all(outcomes);
  });
  assert.deepEqual(cancelled, ['interrupted', 'canceled']);
});

test('a download reaches the Downloads folder and replaces nothing', async (t) => {
  const app = await launchApp(t, { services: false });
  const download = (content) =>
    app.page.evaluate((text) => {
      const href = URL.createObjectURL(new Blob([text]));
      Object.assign(document.createElement('a'), { href, download: '词表.txt' }).click();
    }, content);

  await download('first');
  const first = await app.waitForDownload('词表.txt');
  await download('second');
  assert.equal(await readFile(await app.waitForDownload('词表 (1).txt'), 'utf8'), 'second');
  assert.equal(await readFile(first, 'utf8'), 'first');
});

test('web addresses go to the default browser, and nothing else goes anywhere', async (t) => {
  const app = await launchApp(t, { services: false });
  const follow = (href, target) =>
    app.page.evaluate((link) => Object.assign(document.createElement('a'), link).click(), { href, target });
  const opened = (count) => waitUntil(async () => (await app.openedUrls()).length >= count);

  await follow('file:///etc/passwd', '_blank');
  await follow('ssh://example.com', '_blank');
  await follow('https://example.com/new?a=1&b=$(id)', '_blank');
  await opened(1);
  await follow('https://example.com/same', '_self');
  await opened(2);

  assert.deepEqual(await app.openedUrls(), [
    'https://example.com/new?a=1&b=$(id)',
    'https://example.com/same',
  ]);
  assert.equal(await app.page.evaluate(() => location.href), APP_URL);
});

test('the page may use camera, microphone and clipboard, but not ask where the user is', async (t) => {
  const { page } = await launchApp(t, { services: false, fakeCamera: true });
  const granted = await page.evaluate(async () => {
    const stream = await navigator.mediaDevices.getUserMedia({ audio: true, video: true });
    await navigator.clipboard.writeText('澜羽');
    const refusal = await new Promise((resolve) =>
      navigator.geolocation.getCurrentPosition(resolve, resolve),
    );
    return [stream.getTracks().map(({ kind }) => kind), await navigator.clipboard.readText(), refusal.code];
  });
  const PERMISSION_DENIED = 1;
  assert.deepEqual(granted, [['audio', 'video'], '澜羽', PERMISSION_DENIED]);
});
