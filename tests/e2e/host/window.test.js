// The window and the native dialogs, worked with a real pointer and keyboard under a window manager.
import assert from 'node:assert/strict';
import { mkdir, readFile, writeFile } from 'node:fs/promises';
import { test } from 'node:test';
import { isDeepStrictEqual } from 'node:util';
import { HOST_PROGRAM, PROBE_PROGRAM } from '../support/host.js';
import { launchApp, waitUntil } from '../support/index.js';
import { launchScreen, SCREEN } from '../support/screen.js';

const CENTRED = { x: 210, y: 110, width: 1180, height: 780 };
const WHOLE_SCREEN = { x: 0, y: 0, ...SCREEN };

async function openWindow(t, program = PROBE_PROGRAM) {
  const screen = await launchScreen(t);
  const app = await launchApp(t, { services: false, program, env: screen.env });
  const window = await screen.waitForWindow('^澜羽 Lumaquill$');
  const geometry = () => screen.geometry(window);
  const waitForGeometry = (expected) =>
    waitUntil(
      async () => isDeepStrictEqual(await geometry(), expected),
      async () => `${JSON.stringify(expected)}, not ${JSON.stringify(await geometry())}`,
    );
  return { screen, app, window, geometry, waitForGeometry };
}

test('the window opens centred and frameless, and moves, resizes, maximises, minimises and closes', async (t) => {
  const { screen, app, window, geometry, waitForGeometry } = await openWindow(t);
  const { xdotool } = screen;
  const act = (name, ...args) =>
    app.page.evaluate((key, list) => __LUMAQUILL_SHELL__.window[key](...list), name, args);

  /** Keeps the pointer moving, since the window manager takes it over only after a moment. */
  const drag = async ([x, y], [right, down], done) => {
    await xdotool('mousemove', x, y, 'mousedown', 1);
    const step = async () => {
      await xdotool('mousemove_relative', '--', right, down);
      return done(await geometry());
    };
    await waitUntil(step, async () => `${done}, with ${JSON.stringify(await geometry())}`);
    await xdotool('mouseup', 1);
  };

  await waitForGeometry(CENTRED);
  assert.match(await screen.property(window, '_NET_FRAME_EXTENTS'), /= 0, 0, 0, 0/);

  await app.page.evaluate(() => {
    const bar = document.querySelector('p');
    bar.style.cssText = 'position: fixed; inset: 0 0 auto; height: 60px; margin: 0';
    bar.dataset.dragRegion = '';
    return new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve)));
  });
  await xdotool('mousemove', 600, 130, 'click', '--repeat', 2, '--delay', 30, 1);
  await waitForGeometry(WHOLE_SCREEN);
  await act('toggleMaximize');
  await waitForGeometry(CENTRED);

  await act('setFullscreen', true);
  await waitForGeometry(WHOLE_SCREEN);
  assert.match(await screen.property(window, '_NET_WM_STATE'), /FULLSCREEN/);
  await act('setFullscreen', false);
  await waitForGeometry(CENTRED);

  await drag([700, 130], [5, 0], ({ x }) => x > CENTRED.x + 20);
  const { x, y, width, height } = await geometry();
  await drag([x + width - 2, y + height - 2], [-20, -20], (now) => now.width <= 900);
  await xdotool('windowsize', window, 300, 300);
  await waitForGeometry({ ...(await geometry()), width: 900, height: 640 });

  await act('minimize');
  await waitUntil(async () => (await screen.property(window, 'WM_STATE')).includes('Iconic'));

  await app.page.evaluate(() => void __LUMAQUILL_SHELL__.window.close());
  await waitUntil(() => !app.host.running);
  assert.equal(await app.host.exited, 0);
});

test("the app's own title bar moves, maximises, restores, minimises and closes the window", async (t) => {
  const { screen, app, window, geometry, waitForGeometry } = await openWindow(t, HOST_PROGRAM);
  await waitForGeometry(CENTRED);
  /** Where on the screen the middle of an element of the page is. */
  const pointAt = async (selector) => {
    const [{ x, y }, box] = [
      await geometry(),
      await (await app.page.waitForSelector(selector)).boundingBox(),
    ];
    return [Math.round(x + box.x + box.width / 2), Math.round(y + box.y + box.height / 2)];
  };
  const press = async (action) =>
    screen.xdotool('mousemove', ...(await pointAt(`[data-desktop-window-action="${action}"]`)), 'click', 1);

  const [x, y] = await pointAt('[data-drag-region]');
  await screen.xdotool('mousemove', x, y, 'mousedown', 1);
  await waitUntil(async () => {
    await screen.xdotool('mousemove_relative', '--', 5, 3);
    return (await geometry()).x > CENTRED.x + 20;
  }, 'the window to follow the title bar');
  await screen.xdotool('mouseup', 1);
  const moved = await geometry();
  assert.deepEqual([moved.width, moved.height], [CENTRED.width, CENTRED.height]);

  await press('toggle-maximize');
  await waitForGeometry(WHOLE_SCREEN);
  await press('toggle-maximize');
  await waitForGeometry(moved);
  await press('minimize');
  await waitUntil(async () => (await screen.property(window, 'WM_STATE')).includes('Iconic'));

  await screen.xdotool('windowactivate', '--sync', window);
  await waitForGeometry(moved);
  await press('close');
  assert.equal(await app.host.exited, 0);
  app.assertNoErrors();
});

test('a pop-up prints through the print dialog, and closes with the app', async (t) => {
  const { screen, app } = await openWindow(t);
  await app.page.evaluate(() => {
    const popUp = open('', '_blank', 'popup');
    popUp.opener = null;
    popUp.document.write('<title>学习/日报</title><h1>Daily report</h1>');
    popUp.document.close();
    setTimeout(() => popUp.print(), 40);
  });
  await screen.waitForWindow('^(打印|Print)$');
  await screen.xdotool('key', 'Return');

  const file = await app.waitForDownload('学习_日报.pdf');
  await waitUntil(async () => /^%PDF.*\/Font.*%%EOF/s.test(await readFile(file, 'latin1')));
  await app.quit();
});

test('the pickers hand a file, and a folder to write in, to the page', async (t) => {
  const { screen, app } = await openWindow(t);
  const choose = async (path) => {
    await screen.waitForWindow('^(?!澜羽)');
    await screen.xdotool('type', `${path}\r`);
    await screen.waitForWindow('^澜羽');
  };
  await writeFile(`${app.home}/words.txt`, 'feather');
  await mkdir(`${app.home}/lessons`);

  const reading = app.page.evaluate(async () => {
    const input = Object.assign(document.createElement('input'), { type: 'file' });
    await new Promise((resolve) => {
      input.onchange = resolve;
      input.click();
    });
    return input.files[0].text();
  });
  await choose(`${app.home}/words.txt`);
  assert.equal(await reading, 'feather');

  const writing = app.page.evaluate(async () => {
    const folder = await showDirectoryPicker({ mode: 'readwrite' });
    const file = await (await folder.getFileHandle('lesson.webm', { create: true })).createWritable();
    await file.write('recording');
    await file.close();
  });
  await choose(`${app.home}/lessons`);
  await writing;
  assert.equal(await readFile(`${app.home}/lessons/lesson.webm`, 'utf8'), 'recording');
});
