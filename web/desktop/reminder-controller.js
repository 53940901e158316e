import { formatTime, localDateKey, SECOND_MS, twoDigits } from '../lib/dates.js';
import { newItemsLeft } from '../lib/day-task.js';
import { delegate } from '../lib/delegate.js';
import { fieldValue, find } from '../lib/dom.js';
import { html, paint } from '../lib/html.js';
import { readJson, writeJson } from '../lib/storage.js';
import { clamp } from '../lib/values.js';
import { actionRow, button, input, listGroup, listRow, notice, page, toggle } from '../ui/index.js';

/** @typedef {{ enabled: boolean, hour: number, minute: number, lastNotifiedDay: string }} Reminder */
/** @typedef {{ remainingNew: number, due: number, pendingNewQueue?: number, bookComplete?: boolean }} DayTask */

const STORAGE_KEY = 'lumaquill_browser_reminder_v1';
const DEFAULT_HOUR = 20;
const SHORTEST_WAIT_MS = SECOND_MS;
/** @type {Record<string, string>} */
const PERMISSION_LABELS = { granted: '已允许', denied: '已拒绝', unsupported: '系统通知服务不可用' };

/** @param {string} permission the notification permission as last seen */
export function browserReminderPermissionLabel(permission) {
  return PERMISSION_LABELS[permission] ?? '尚未允许';
}

/**
 * Today at the chosen time, or tomorrow once that has passed.
 * @param {Pick<Reminder, 'hour' | 'minute'>} reminder
 * @param {number} [now]
 */
export function browserReminderNextAt({ hour, minute }, now = Date.now()) {
  const next = new Date(now);
  if (next.setHours(hour, minute, 0, 0) <= now) next.setDate(next.getDate() + 1);
  return next.getTime();
}

/** @param {DayTask | null} task */
export function browserReminderBody(task) {
  if (!task) return '打开澜羽，继续完成今天的学习任务。';
  const count = newItemsLeft(task, task.pendingNewQueue) + Math.max(0, task.due);
  return count > 0
    ? `今天还有 ${count} 个学习项目，打开澜羽继续学习吧。`
    : '今天的学习任务已完成，继续保持。';
}

/**
 * Reminds the learner once a day, while the app is open.
 * @param {Pick<App, 'root' | 'toast' | 'render'> & {
 *   getOwnerId: () => string,
 *   storage: Storage,
 *   notification: NonNullable<ShellScriptingObject['notification']>,
 *   todayTask: () => DayTask | null,
 * }} options
 */
export function create({ root, toast, render, getOwnerId, storage, notification, todayTask }) {
  let permission = 'unknown';
  let timer = 0;

  /** @returns {Reminder} */
  function browserDailyReminderSettings() {
    const stored = getOwnerId() ? readJson(storage, `${STORAGE_KEY}:${getOwnerId()}`) : null;
    return {
      enabled: stored?.enabled === true,
      hour: wholeNumber(stored?.hour, DEFAULT_HOUR, 23),
      minute: wholeNumber(stored?.minute, 0, 59),
      lastNotifiedDay: String(stored?.lastNotifiedDay ?? ''),
    };
  }

  /** @param {Partial<Reminder>} changes */
  function saveBrowserDailyReminderSettings(changes) {
    const reminder = { ...browserDailyReminderSettings(), ...changes };
    return Boolean(getOwnerId()) && writeJson(storage, `${STORAGE_KEY}:${getOwnerId()}`, reminder);
  }

  async function refreshDesktopReminderPermission() {
    permission = await notification.isPermissionGranted().then(
      (granted) => (granted ? 'granted' : 'default'),
      () => 'unsupported',
    );
  }

  async function requestBrowserReminderPermission() {
    if (permission !== 'granted')
      permission = (await notification.requestPermission().catch(() => 'unsupported')) || 'denied';
    return permission === 'granted';
  }

  async function scheduleBrowserDailyReminder() {
    if (getOwnerId() && permission === 'unknown') await refreshDesktopReminderPermission();
    clearTimeout(timer);
    const reminder = browserDailyReminderSettings();
    if (!reminder.enabled || permission !== 'granted') return;
    const wait = Math.max(SHORTEST_WAIT_MS, browserReminderNextAt(reminder) - Date.now());
    timer = setTimeout(() => sendBrowserDailyReminder().then(scheduleBrowserDailyReminder), wait);
  }

  async function sendBrowserDailyReminder() {
    const [ownerId, today] = [getOwnerId(), localDateKey()];
    const { enabled, lastNotifiedDay } = browserDailyReminderSettings();
    if (!enabled || permission !== 'granted' || lastNotifiedDay === today) return;
    try {
      await notification.sendNotification({ title: '该背单词了', body: browserReminderBody(todayTask()) });
      if (getOwnerId() === ownerId) saveBrowserDailyReminderSettings({ lastNotifiedDay: today });
    } catch (error) {
      console.warn('Study reminder failed', error);
    }
  }

  /** @param {HTMLFormElement} form */
  async function save(form) {
    const ownerId = getOwnerId();
    const enabled = new FormData(form).has('enabled');
    const [hour, minute] = (fieldValue(form, 'time') || `${DEFAULT_HOUR}:00`).split(':').map(Number);
    if (enabled && !(await requestBrowserReminderPermission())) {
      // The form keeps the learner's choices; only what it says of the permission changes.
      paint(find(form, '.notice-text'), permissionNote(permission));
      return toast(
        {
          denied: '通知权限已拒绝，请在系统设置中允许澜羽发送通知后再开启提醒',
          unsupported: '系统通知服务不可用，提醒未开启。请确认桌面环境正在提供通知服务',
        }[permission] ?? '未获得通知权限，提醒未开启',
      );
    }
    if (getOwnerId() !== ownerId) return;
    if (!saveBrowserDailyReminderSettings({ enabled, hour, minute }))
      return toast('提醒保存失败，请检查本机存储空间');
    await scheduleBrowserDailyReminder();
    toast(enabled ? `每天 ${clockText({ hour, minute })} 提醒` : '已关闭背单词提醒');
    render();
  }

  return Object.freeze({
    browserDailyReminderSettings,
    saveBrowserDailyReminderSettings,
    requestBrowserReminderPermission,
    scheduleBrowserDailyReminder,
    sendBrowserDailyReminder,
    renderStudyReminder: () => paint(root, reminderPage(browserDailyReminderSettings(), permission)),
    handleSubmit: delegate({ '#studyReminderForm': save }),
    /** "20:00", or that it is off. */
    summary() {
      const reminder = browserDailyReminderSettings();
      return reminder.enabled ? clockText(reminder) : '关闭';
    },
  });
}

/**
 * @param {Reminder} reminder
 * @param {string} permission
 */
function reminderPage(reminder, permission) {
  const time = input({
    name: 'time',
    type: 'time',
    compact: true,
    value: clockText(reminder),
    attrs: { id: 'reminderTime', required: true, 'aria-label': '提醒时间' },
  });
  const rows = [
    listRow({
      icon: 'bell',
      title: '每日提醒',
      subtitle: reminder.enabled ? `下次提醒 ${formatTime(browserReminderNextAt(reminder))}` : '当前未开启',
      trailing: toggle({
        name: 'enabled',
        checked: reminder.enabled,
        attrs: { id: 'reminderEnabled', 'aria-label': '每日提醒' },
      }),
    }),
    listRow({ icon: 'clock', title: '提醒时间', trailing: time }),
  ];
  return page(
    { title: '背单词提醒', width: 'narrow' },
    html`<form id="studyReminderForm" class="stack">
      ${listGroup({}, rows)}${notice(permissionNote(permission), { tone: 'neutral' })}
      ${actionRow(button('保存提醒', { variant: 'primary', type: 'submit' }))}
    </form>`,
  );
}

/** @param {string} permission */
function permissionNote(permission) {
  return `澜羽保持打开期间按时提醒；关闭澜羽后不会继续提醒。通知权限：${browserReminderPermissionLabel(permission)}`;
}

/** @param {Pick<Reminder, 'hour' | 'minute'>} time */
function clockText({ hour, minute }) {
  return `${twoDigits(hour)}:${twoDigits(minute)}`;
}

/**
 * @param {unknown} value
 * @param {number} fallback
 * @param {number} most
 */
function wholeNumber(value, fallback, most) {
  const number = Math.trunc(Number(value ?? NaN));
  return Number.isNaN(number) ? fallback : clamp(number, 0, most);
}
