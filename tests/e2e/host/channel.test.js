// The channel between page and host, with the commands of tests/programs/shell_probe.cpp.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { PROBE_PROGRAM } from '../support/host.js';
import { launchApp, waitUntil } from '../support/index.js';

async function launchProbe(t) {
  const app = await launchApp(t, { services: false, program: PROBE_PROGRAM });
  const invoke = (...call) =>
    app.page.evaluate((sent) => __LUMAQUILL_SHELL__.invoke(...sent).catch((error) => ({ error })), call);
  return { app, page: app.page, invoke };
}

test('a command is answered with its result or its message', async (t) => {
  const { page, invoke } = await launchProbe(t);
  const text = `澜羽 🪶 "\\ \u0000 \u2028 </script> ${'x'.repeat(3_000_000)}`;
  assert.ok((await invoke('echo', { text })) === text);

  assert.deepEqual(await invoke('Echo', { text: '' }), { error: 'command Echo not found' });
  assert.match((await invoke('echo', { text: 1 })).error, /`text` for command `echo`/);
  assert.match((await invoke('shell:app/version')).error, /not allowed/);
  const halfCharacter = () => __LUMAQUILL_SHELL__.invoke('echo', { text: '\ud83e' }).catch(String);
  assert.match(await page.evaluate(halfCharacter), /invalid arguments for command `echo`/);
});

test('an event reaches the listeners of its own window until they stop', async (t) => {
  const { page, invoke } = await launchProbe(t);
  await page.reload();
  await page.evaluate(async () => {
    globalThis.heard = [];
    const listen = (name) =>
      __LUMAQUILL_SHELL__.listen('probe', ({ payload }) => heard.push([name, payload]));
    globalThis.stopFirst = await listen('first');
    await listen('second');
  });

  await invoke('send_event', { window: 'other', payload: 0 });
  await invoke('send_event', { window: 'main', payload: { n: 1 } });
  await page.evaluate(() => stopFirst().then(stopFirst));
  await invoke('send_event', { window: 'main', payload: 2 });

  assert.deepEqual(await page.evaluate(() => heard), [
    ['first', { n: 1 }],
    ['second', { n: 1 }],
    ['second', 2],
  ]);
});

test('slow commands delay neither other commands nor the exit', async (t) => {
  const { app, page, invoke } = await launchProbe(t);
  await page.evaluate(() => {
    globalThis.slow = Array.from({ length: 40 }, () => __LUMAQUILL_SHELL__.invoke('wait_for_release'));
  });
  assert.equal(await invoke('send_event', { window: 'main' }), null);
  await invoke('release');
  assert.equal(await page.evaluate(() => Promise.race(slow)), 'released');

  await app.quit();
  assert.equal(app.host.log.match(/exit handler ran/g).length, 1);
});

test('frames, pop-ups and other origins cannot call the host', async (t) => {
  const { page } = await launchProbe(t);
  const ways = await page.evaluate(async () => {
    const frame = Object.assign(document.createElement('iframe'), { src: '/index.html' });
    await new Promise((resolve) => (document.body.appendChild(frame).onload = resolve));
    return [frame.contentWindow, open()].flatMap((other) =>
      ['__LUMAQUILL_SHELL__', 'qt'].filter((key) => key in other),
    );
  });
  assert.deepEqual(ways, []);

  // The engine gives its transport to any top document, so here the host itself has to refuse.
  await page.goto('about:blank');
  const answer = await page.evaluate(
    () =>
      new Promise((resolve) => {
        const [SIGNAL, INIT, IDLE, INVOKE, CONNECT] = [1, 3, 4, 6, 7];
        const send = (message) => qt.webChannelTransport.send(JSON.stringify({ object: 'host', ...message }));
        qt.webChannelTransport.onmessage = ({ data }) => {
          const message = JSON.parse(data);
          if (message.type === SIGNAL) resolve(message.args.slice(1));
          if (message.id !== 0) return;
          send({ type: IDLE });
          send({ type: CONNECT, signal: new Map(message.data.host.signals).get('answered') });
          send({ type: INVOKE, id: 1, method: 'invoke', args: ['call', 'echo', '{"text": "a"}'] });
        };
        send({ type: INIT, id: 0 });
      }),
  );
  assert.deepEqual(answer, [false, '"command echo not allowed"']);
});

test('a crashed page is loaded again', async (t) => {
  const { app, page, invoke } = await launchProbe(t);
  const session = await page.createCDPSession();
  await session.send('Inspector.enable');
  const reloaded = new Promise((resolve) => session.once('Inspector.targetReloadedAfterCrash', resolve));
  session.send('Page.crash').catch(() => {});
  await reloaded;
  assert.deepEqual(app.errors.splice(0), ['The page crashed']);
  await waitUntil(async () => (await invoke('echo', { text: 'back' }).catch(() => null)) === 'back');
});
