import assert from 'node:assert/strict';
import { test } from 'node:test';
import { launchApp, waitUntil } from '../support/index.js';

/** Notes which voice has spoken to the end: "clip" or "system". */
function listen() {
  globalThis.heard = [];
  const { play } = HTMLMediaElement.prototype;
  HTMLMediaElement.prototype.play = function () {
    // The host plays the system's voice through an audio element too, as WAV.
    const isClip = fetch(this.src).then((sound) => sound.headers.get('Content-Type') === 'audio/mpeg');
    this.addEventListener('ended', async () => (await isClip) && globalThis.heard.push('clip'));
    return play.call(this);
  };
  const speak = speechSynthesis.speak.bind(speechSynthesis);
  speechSynthesis.speak = (utterance) => {
    utterance.addEventListener('end', () => globalThis.heard.push('system'));
    speak(utterance);
  };
}

async function openQuickList(app) {
  await app.page.evaluate(listen);
  await app.click('[data-route="quick"]');
}

/** Forgets the clips in memory and any cool-down first, so that each call stands alone. */
async function hear(app, selector = '[data-speak]') {
  await app.page.evaluate(() => LumaquillPronunciation.reset());
  await app.click(selector);
  return waitUntil(() => app.page.evaluate(() => globalThis.heard.pop()), 'a voice');
}

/** On a busy machine a clip can miss its start deadline, and the system rightly speaks instead. */
const hearClip = (app) => waitUntil(async () => (await hear(app)) === 'clip', 'the clip');

test('a word plays from the service, then from the cache offline; a 503 gives the system voice', async (t) => {
  const app = await launchApp(t, { role: 'user' });
  await openQuickList(app);
  await hearClip(app);
  const stored = (name) =>
    app.page.evaluate(async (cache) => (await (await caches.open(cache)).keys()).length, name);
  await waitUntil(() => stored(`lumaquill-pronunciation-v1-${app.user.id}`), 'the stored clip');

  await app.services.kill();
  await app.restart();
  await openQuickList(app);
  await hearClip(app);

  app.services.env.PATH = '/no-synthesiser';
  await app.services.restart();
  const statuses = [];
  app.page.on(
    'response',
    (response) => response.url().endsWith('/v1/tts') && statuses.push(response.status()),
  );
  await waitUntil(async () => {
    assert.equal(await hear(app, 'li:nth-child(2) [data-speak]'), 'system');
    return statuses.includes(503);
  }, 'the refusal');
});

test("an own entry is shown with the dictionary's transcription for the accent that it lacks", async (t) => {
  const app = await launchApp(t, { role: 'user' });
  await waitUntil(() => app.page.evaluate(() => LumaquillApp.library.isReady()), 'the book');
  await app.page.evaluate(() => {
    const id = crypto.randomUUID();
    const entry = { id, userEntryId: id, contentType: 'unmatched', word: 'Cat', meaning: '猫', ipaUk: 'own' };
    LumaquillApp.study.openQuickStudy(entry);
  });
  await app.waitForText(/美\s*\/kæt\/\s*英\s*\/own\//, '.pronunciation');
});
