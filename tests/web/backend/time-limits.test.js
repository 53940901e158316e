// A server that stops answering keeps its connections open: every call must still come to an end, as a
// failure of its own and not as a cancellation, while a caller's own cancellation stays one.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';

import { isAbortError } from '../../../web/lib/errors.js';
import { startServices } from '../../services/process.js';
import { createDevice } from '../support/device.js';

const LIMIT_MS = 300;
const SHORT = {
  cloud: { read: LIMIT_MS, write: LIMIT_MS, upload: LIMIT_MS, aiQuick: LIMIT_MS, aiAnswer: LIMIT_MS },
  library: { request: LIMIT_MS, document: LIMIT_MS },
};
const SILENT_BACKEND = { code: 'BACKEND_TIMEOUT', message: '服务器长时间没有回应，请检查网络后重试' };

let services;
before(async () => (services = await startServices()));
after(() => services.stop());

/** Runs `steps` while the services are stopped, as a machine that hangs is. */
async function whilePaused(steps) {
  await services.pause();
  try {
    return await steps();
  } finally {
    services.resume();
  }
}

async function signedInDevice() {
  const user = await services.createUser();
  return { device: createDevice(services, user, SHORT), user };
}

test('each kind of backend call ends in its own failure when the services do not answer', async () => {
  const { device, user } = await signedInDevice();
  const { cloud } = device;
  const calls = [
    ['a read', () => cloud.getOwnSettings(), SILENT_BACKEND],
    ['a write', () => cloud.upsertSettings({ daily_new_words: 12 }), SILENT_BACKEND],
    ['an RPC', () => cloud.getLearningHistoryReset(), SILENT_BACKEND],
    ['the AI gateway', () => cloud.getWordTranslationQuota(), { code: 'AI_TIMEOUT' }],
    ['a sign-in', () => cloud.signIn(user.email, user.password), SILENT_BACKEND],
  ];
  await whilePaused(async () => {
    for (const [what, call, failure] of calls) await assert.rejects(call(), failure, what);
  });
  // Checking a password takes longer than the short limit on a busy machine, so the client that shows
  // the services are back waits as long as a real one does.
  const { cloud: patient } = createDevice(services, user);
  assert.equal((await patient.signIn(user.email, user.password)).user.id, user.id);
});

test("a caller's own cancellation of a hung call is an abort, not the server's silence", async () => {
  const { device } = await signedInDevice();
  await device.library.ready();
  await whilePaused(async () => {
    for (const read of [
      (signal) => device.cloud.getOwnSettings({ signal }),
      (signal) => device.library.listWordNotes({ signal }),
    ]) {
      const cancel = new AbortController();
      const reading = read(cancel.signal);
      cancel.abort();
      await assert.rejects(reading, (error) => isAbortError(error) && error.code !== 'BACKEND_TIMEOUT');
    }
  });
});

test('the private library answers from the device when its service is silent, and sends the change later', async () => {
  const { device, user } = await signedInDevice();
  const word = { word: 'apple', meaning: '苹果' };
  await device.library.saveWordNote(word, 'before the pause');

  const { note, saved } = await whilePaused(async () => {
    await assert.rejects(device.library.listWordNotes(), { code: 'SERVICE_TIMEOUT' });
    return {
      note: await device.library.getWordNote(word),
      saved: await device.library.saveWordNote(word, 'during the pause'),
    };
  });
  assert.deepEqual([note.text, note.offline, saved.offline], ['before the pause', true, true]);
  await device.library.flush();
  const elsewhere = createDevice(services, user);
  assert.equal((await elsewhere.library.getWordNote(word)).text, 'during the pause');
});
