import assert from 'node:assert/strict';
import { afterEach, mock, test } from 'node:test';
import {
  browserReminderBody,
  browserReminderNextAt,
  create,
} from '../../../web/desktop/reminder-controller.js';

const KEY = 'lumaquill_browser_reminder_v1:owner-1';

afterEach(() => mock.timers.reset());

/** A reminder controller on a storage of its own, with a notification service that records what it shows. */
function reminderWith({ ownerId = 'owner-1', stored, failing = false } = {}) {
  const items = new Map(stored === undefined ? [] : [[KEY, stored]]);
  const storage = {
    getItem: (key) => items.get(key) ?? null,
    setItem: (key, value) => void items.set(key, value),
  };
  const shown = [];
  const notification = {
    isPermissionGranted: async () => true,
    requestPermission: async () => 'granted',
    async sendNotification(message) {
      if (failing) throw new Error('no service');
      shown.push(message);
    },
  };
  const reminder = create({
    root: /** @type {any} */ (null),
    toast() {},
    render() {},
    getOwnerId: () => ownerId,
    storage: /** @type {any} */ (storage),
    notification,
    todayTask: () => ({ remainingNew: 12, due: -3 }),
  });
  return { reminder, items, shown };
}

async function settle() {
  for (let turn = 0; turn < 5; turn++) await new Promise(setImmediate);
}

test('stored settings are read within their ranges', () => {
  const cases = [
    [undefined, { enabled: false, hour: 20, minute: 0, lastNotifiedDay: '' }],
    ['{broken', { enabled: false, hour: 20, minute: 0, lastNotifiedDay: '' }],
    [
      JSON.stringify({ enabled: 'true', hour: 25, minute: '7.9', lastNotifiedDay: '2026-03-01' }),
      { enabled: false, hour: 23, minute: 7, lastNotifiedDay: '2026-03-01' },
    ],
    [
      JSON.stringify({ enabled: true, hour: -2, minute: 60 }),
      { enabled: true, hour: 0, minute: 59, lastNotifiedDay: '' },
    ],
  ];
  for (const [stored, settings] of cases) {
    assert.deepEqual(reminderWith({ stored }).reminder.browserDailyReminderSettings(), settings, stored);
  }
});

test('the next reminder is today at the chosen time, or tomorrow once that minute has begun', () => {
  const at = (...parts) => new Date(2026, 2, 2, ...parts).getTime();
  const eight = { hour: 20, minute: 0 };
  assert.equal(browserReminderNextAt(eight, at(19, 59, 59, 500)), at(20, 0));
  assert.equal(browserReminderNextAt(eight, at(20, 0, 0, 0)), new Date(2026, 2, 3, 20, 0).getTime());
  assert.equal(browserReminderNextAt(eight, at(20, 0, 0, 1)), new Date(2026, 2, 3, 20, 0).getTime());
});

test('the reminder counts what is left of the day, words begun and interrupted included', () => {
  const left = (count) => `今天还有 ${count} 个学习项目，打开澜羽继续学习吧。`;
  const cases = [
    [{ remainingNew: 12, due: 3 }, left(15)],
    [{ remainingNew: 0, due: 0, pendingNewQueue: 2 }, left(2)],
    [{ remainingNew: 0, due: 0, pendingNewQueue: 2, bookComplete: true }, '今天的学习任务已完成，继续保持。'],
    [{ remainingNew: 0, due: 0, pendingNewQueue: 0 }, '今天的学习任务已完成，继续保持。'],
    [null, '打开澜羽，继续完成今天的学习任务。'],
  ];
  for (const [task, body] of cases) assert.equal(browserReminderBody(task), body, JSON.stringify(task));
});

test('a reminder half a second away waits a whole second, and comes once a day', async () => {
  mock.timers.enable({ apis: ['setTimeout', 'Date'], now: new Date(2026, 2, 2, 19, 59, 59, 500) });
  const { reminder, items, shown } = reminderWith({ stored: JSON.stringify({ enabled: true, hour: 20 }) });
  await reminder.scheduleBrowserDailyReminder();

  mock.timers.tick(999);
  await settle();
  assert.equal(shown.length, 0);
  mock.timers.tick(1);
  await settle();
  assert.deepEqual(shown, [{ title: '该背单词了', body: '今天还有 12 个学习项目，打开澜羽继续学习吧。' }]);
  assert.equal(JSON.parse(items.get(KEY)).lastNotifiedDay, '2026-03-02');

  await reminder.sendBrowserDailyReminder();
  await reminder.scheduleBrowserDailyReminder();
  assert.equal(shown.length, 1);
});

test('a failed notification leaves the day open, and a guest gets none', async () => {
  mock.timers.enable({ apis: ['setTimeout', 'Date'], now: new Date(2026, 2, 2, 12) });
  const enabled = JSON.stringify({ enabled: true });
  const failing = reminderWith({ stored: enabled, failing: true });
  await failing.reminder.scheduleBrowserDailyReminder();
  await failing.reminder.sendBrowserDailyReminder();
  assert.equal(failing.reminder.browserDailyReminderSettings().lastNotifiedDay, '');

  const guest = reminderWith({ ownerId: '', stored: enabled });
  await guest.reminder.scheduleBrowserDailyReminder();
  await guest.reminder.sendBrowserDailyReminder();
  assert.equal(guest.reminder.saveBrowserDailyReminderSettings({ enabled: true }), false);
  assert.deepEqual([guest.shown, [...guest.items.keys()]], [[], [KEY]]);
});
