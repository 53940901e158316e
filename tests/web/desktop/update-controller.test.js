import assert from 'node:assert/strict';
import { afterEach, mock, test } from 'node:test';
import {
  create,
  desktopReleaseFromUpdate,
  versionCodeFromName,
} from '../../../web/desktop/update-controller.js';

const MINUTE_MS = 60_000;

afterEach(() => mock.timers.reset());

test('a release is read from what the updater found', () => {
  const found = (update) => {
    const { nativeUpdate, ...release } = desktopReleaseFromUpdate({ close() {}, ...update });
    return release;
  };
  assert.deepEqual(found({ version: ' 17.5.0 ', rawJson: {} }), {
    platform: 'windows',
    versionName: '17.5.0',
    versionCode: 17_005_000,
    title: '澜羽桌面版更新',
    notes: [],
    mandatory: false,
    publishedAt: null,
    installable: true,
  });
  const cases = [
    [
      { rawJson: { version: '18', version_code: 7, notes: ' faster \n\n  steadier ' } },
      7,
      ['faster', 'steadier'],
    ],
    [
      { version: '18.1', rawJson: { versionCode: -1, notes: ['kept', ' as is '] } },
      18_001_000,
      ['kept', ' as is '],
    ],
    [
      { version: '18', body: 'from the body', rawJson: { notes: 'not these' } },
      18_000_000,
      ['from the body'],
    ],
  ];
  for (const [update, code, notes] of cases) {
    assert.deepEqual([found(update).versionCode, found(update).notes], [code, notes]);
  }
  assert.equal(found({ version: '18', rawJson: { mandatory: 'true' } }).mandatory, false);
  assert.equal(found({ version: '18', rawJson: { mandatory: true } }).mandatory, true);
});

test('a version name orders by its first three numbers', () => {
  const cases = [
    ['17.4.0', 17_004_000],
    ['v2', 2_000_000],
    ['1.2.3.4', 1_002_003],
    ['beta', 0],
  ];
  for (const [name, code] of cases) assert.equal(versionCodeFromName(name), code, name);
});

/** An update controller whose updater appears at the given call, finds `found`, and counts the checks. */
function controllerWith({ updaterFromCall = 0, found = null } = {}) {
  const state = { ui: { updateCheckedAt: 0, skippedUpdateVersionCode: 0 } };
  const asked = [];
  const checks = [];
  const updater = { check: async () => (checks.push(Date.now()), found) };
  const controller = create({
    getState: () => state,
    saveState() {},
    toast() {},
    getUpdater: () => (asked.push(Date.now()) > updaterFromCall ? updater : undefined),
    isOverlayOpen: () => false,
    closeGlobalLookup() {},
    cancelPrefetch() {},
  });
  return { controller, state, asked, checks };
}

/** @param {number} now */
function useClock(now) {
  mock.timers.enable({ apis: ['setTimeout', 'Date'], now });
}

/** Moves the clock on a step at a time, letting the timers' callbacks and their promises run to their end. */
async function advance(milliseconds, stepMs = milliseconds) {
  for (let passed = 0; passed < milliseconds; passed += stepMs) {
    mock.timers.tick(Math.min(stepMs, milliseconds - passed));
    for (let turn = 0; turn < 5; turn++) await new Promise(setImmediate);
  }
}

test('automatic checks keep their cool-down, unless forced', async () => {
  useClock(1_000_000);
  const { controller, state, checks } = controllerWith();

  await controller.runAutomaticUpdateCheck('foreground');
  await controller.runAutomaticUpdateCheck('foreground');
  assert.equal(checks.length, 1);
  assert.equal(state.ui.updateCheckedAt, 1_000_000);

  await controller.runAutomaticUpdateCheck('login', true);
  assert.equal(checks.length, 2);
  await advance(5 * MINUTE_MS - 1);
  await controller.runAutomaticUpdateCheck('foreground');
  assert.equal(checks.length, 2);
  await advance(1);
  await controller.runAutomaticUpdateCheck('foreground');
  assert.equal(checks.length, 3);
});

test('a missing updater is waited for with growing delays, eight times at most', async () => {
  useClock(0);
  const { controller, asked, checks } = controllerWith({ updaterFromCall: Infinity });
  controller.scheduleAutomaticUpdateCheck('startup');
  await advance(60_000, 50);
  const waits = asked.slice(1).map((time, index) => time - asked[index]);
  assert.deepEqual([asked[0], waits], [700, [250, 500, 1000, 2000, 4000, 8000, 15_000, 15_000]]);
  assert.equal(checks.length, 0);

  const later = controllerWith({ updaterFromCall: 3 });
  const start = Date.now();
  later.controller.scheduleAutomaticUpdateCheck('startup');
  await advance(60_000, 50);
  assert.deepEqual(later.checks, [start + 700 + 250 + 500 + 1000]);
});

test('a waiting check is replaced only by a forced one', async () => {
  useClock(0);
  const { controller, checks } = controllerWith();
  controller.scheduleAutomaticUpdateCheck('startup');
  controller.scheduleAutomaticUpdateCheck('foreground');
  await advance(699);
  assert.equal(checks.length, 0);
  controller.scheduleAutomaticUpdateCheck('login', { force: true, delayMs: 10 });
  await advance(10);
  await advance(1000);
  assert.deepEqual(checks, [709]);
});

test('an automatic check lets a skipped release go, and learns the running version', async () => {
  let closed = false;
  const found = { version: '18.0.0', currentVersion: '17.4.2', rawJson: {}, close: () => (closed = true) };
  const { controller, state, checks } = controllerWith({ found });
  state.ui.skippedUpdateVersionCode = 18_000_000;
  assert.equal(controller.currentVersionName(), '17.4.0');
  await controller.runAutomaticUpdateCheck('startup', true);
  assert.deepEqual([checks.length, closed, controller.currentVersionName()], [1, true, '17.4.2']);
});

test('a skipped release that this copy cannot install is let go, however mandatory', async () => {
  let closed = false;
  const rawJson = { mandatory: true };
  const found = { version: '18.0.0', rawJson, installable: false, close: () => (closed = true) };
  const { controller, state } = controllerWith({ found });
  state.ui.skippedUpdateVersionCode = 18_000_000;
  await controller.runAutomaticUpdateCheck('startup', true);
  assert.equal(closed, true);
});
