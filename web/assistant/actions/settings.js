// Changes settings as their own screens do, and reports them saved only once the server gives them back.

import { normalizeItemStudyTabOrder } from '../../lib/settings.js';
import { failure } from '../failure.js';
import { needsInput } from '../results.js';
import { bookSources } from './book-source.js';
import { checkChanges, invalidSetting, SETTING_RULES } from './setting-rules.js';
import { uploadNow } from './waiting.js';

/** @import { Work } from '../guard.js' */
/** @typedef {Record<string, any>} Changes */

/** Other areas follow these. */
const PREFERENCES = /** @type {const} */ (['dailyNew', 'extraBatch', 'accent', 'excludeMastered']);

/** @param {string} message */
const pending = (message) => failure('ASSISTANT_SAVE_PENDING', message);
/** @param {string} message */
const unconfirmed = (message) => failure('ASSISTANT_SAVE_UNCONFIRMED', message);

/** @type {(app: App, args: ToolArguments, work: Work) => Promise<ToolResult>} */
export async function updateSettings(app, { changes }, work) {
  checkChanges(changes);
  const { reminder, completeWordbookPrompt, selectedPhraseBookCode, ...synced } = changes;
  if (synced.itemStudyTabOrder)
    synced.itemStudyTabOrder = normalizeItemStudyTabOrder(synced.itemStudyTabOrder);

  await selectBooks(app, { word: synced.selectedBookCode, phrase: selectedPhraseBookCode }, work);
  if (completeWordbookPrompt !== undefined) await saveCompletePrompt(app, completeWordbookPrompt, work);
  if (Object.keys(synced).length) {
    await apply(app, synced, work);
    await confirmOnServer(app, synced, work);
  }
  if (reminder && !(await saveReminder(app, reminder, work)))
    return needsInput('请在系统或浏览器中允许通知后继续。');
  return { saved: true, verified: true, goalCompleted: true, changes };
}

/** @type {(app: App, codes: { word?: string, phrase?: string }, work: Work) => Promise<void>} */
async function selectBooks(app, codes, work) {
  const wanted = Object.entries(codes).filter(([, code]) => code);
  if (!wanted.length) return;
  const { officialBooks, studyOfficial } = bookSources(app, work);
  const published = await officialBooks();
  const chosen = wanted.map(([kind, code]) => {
    const official = published.find(({ type, book }) => type === kind && book.code === code);
    if (!official) throw invalidSetting(SETTING_RULES.selectedBookCode.refusal);
    return official;
  });
  for (const official of chosen) await studyOfficial(official, '指定词书尚未加载完成');
}

/** @type {(app: App, prompt: string, work: Work) => Promise<void>} */
async function saveCompletePrompt(app, prompt, { settled }) {
  const { privateLibrary } = app;
  await settled(privateLibrary.patchSettings({ rich_wordbook_prompt: prompt }));
  const flushed = await settled(privateLibrary.flush().catch(() => null));
  if (!flushed || flushed.pending > (flushed.conflicts ?? 0))
    throw pending('完整词条提示词尚未同步到云端，请联网后重试');
  const stored = await settled(privateLibrary.getSettings({ requireOnline: true }));
  if ((stored.rich_wordbook_prompt ?? '') !== prompt) throw unconfirmed('完整词条提示词尚未确认保存');
  app.state.settings.completeWordbookPrompt = prompt;
  app.saveState();
}

/** @type {(app: App, changes: Changes, work: Work) => Promise<void>} */
async function apply(app, changes, work) {
  const reorders = changes.sequenceMode && changes.sequenceMode !== app.state.settings.sequenceMode;
  Object.assign(app.state.settings, changes);
  for (const name of PREFERENCES) if (name in changes) app.preferences.changed.emit(name);
  app.saveSettings();
  app.on.settingsReplaced.emit();
  if (reorders) await work.settled(app.library.loadLibrary(true, { waitForRefresh: true }));
  app.screens.refresh();
}

/** @type {(app: App, changes: Changes, work: Work) => Promise<void>} */
async function confirmOnServer(app, changes, work) {
  await uploadNow(app, work);
  if (app.state.pendingSync.settingsDirty) throw pending('设置已保留在本机，云端保存尚未确认');
  const row = await work.settled(app.cloud.getSettingsForUser(work.owner, work.options));
  for (const [name, value] of Object.entries(changes)) {
    const { column = '', stored = () => value } = SETTING_RULES[name];
    if (JSON.stringify(row?.[column]) !== JSON.stringify(stored(value)))
      throw unconfirmed(`设置尚未确认：${name}`);
  }
}

/** @type {(app: App, wanted: Changes, work: Work) => Promise<boolean>} False without leave to notify. */
async function saveReminder({ reminder, screens }, { enabled, hour, minute }, { settled }) {
  if (!reminder) throw unconfirmed('提醒保存失败');
  if (enabled && !(await settled(reminder.requestBrowserReminderPermission()))) return false;
  if (!reminder.saveBrowserDailyReminderSettings({ enabled, hour, minute }))
    throw unconfirmed('提醒保存失败');
  const stored = reminder.browserDailyReminderSettings();
  if (stored.enabled !== enabled || stored.hour !== hour || stored.minute !== minute)
    throw unconfirmed('提醒保存尚未确认');
  await settled(reminder.scheduleBrowserDailyReminder());
  screens.refresh();
  return true;
}
