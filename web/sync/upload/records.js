// The steps of an upload that send rows which simply replace the server's.
import { chunks } from '../../lib/values.js';
import { clearUnchanged, ITEM_KINDS, itemOfMarkKey, pendingAnswers } from '../pending.js';
import { repairMissingProgressSource } from '../reset/source-repair.js';
import { BATCH_SIZE } from './answers.js';
import { contentMarkCloudRow, settingsRow, toCloudProgressRow } from './rows.js';

/** @import { Row } from '../../backend/client/index.js' */
/** @import { Run } from '../run.js' */
/** @typedef {{ key: string, marker: number, row: Row }} ReadyRow */

/**
 * @param {SyncContext} context
 * @param {Run} run
 * @param {(() => Promise<boolean>) | null} rebase rebuilds the local history without its deleted sources
 * @returns {Promise<void>}
 */
export async function uploadProgress(context, run, rebase) {
  const { app } = context;
  for (const keys of chunks(Object.keys(app.state.pendingSync.progress), BATCH_SIZE)) {
    // One rebase removes every missing source. Were there a second, nothing would end them.
    if ((await sendProgress(context, run, keys, rebase)) === 'rebased')
      return uploadProgress(context, run, null);
    app.saveState();
  }
}

/**
 * @param {SyncContext} context
 * @param {Run} run
 * @param {string[]} keys
 * @param {(() => Promise<boolean>) | null} rebase
 * @returns {Promise<'sent' | 'rebased'>}
 */
async function sendProgress(context, run, keys, rebase) {
  const { app } = context;
  for (let repairs = 0; ; repairs += 1) {
    const ready = readyRows(context, keys);
    /** @param {string} idColumn */
    const rowsWith = (idColumn) => ready.map(({ row }) => row).filter((row) => row[idColumn]);
    try {
      await run.after(app.cloud.upsertProgress(rowsWith('word_id'), run.call));
      await run.after(app.cloud.upsertPhraseProgress(rowsWith('phrase_id'), run.call));
      clearUnchanged(
        app.state.pendingSync.progress,
        ready.map(({ key, marker }) => [key, marker]),
      );
      return 'sent';
    } catch (error) {
      await run.after(error);
      const repair =
        repairs < keys.length &&
        (await run.after(repairMissingProgressSource(context, run, error, ready, rebase)));
      if (!repair) throw error;
      if (repair === 'rebased') return repair;
    }
  }
}

/**
 * @param {SyncContext} context
 * @param {string[]} keys
 * @returns {ReadyRow[]}
 */
function readyRows(context, keys) {
  return keys.flatMap((key) => {
    const marker = context.app.state.pendingSync.progress[key];
    const row = marker && toCloudProgressRow(context, key);
    return row ? [{ key, marker, row }] : [];
  });
}

/**
 * @param {SyncContext} context
 * @param {Run} run
 */
export async function uploadStatusEvents({ app }, run) {
  while (app.state.pendingSync.events.length) {
    const batch = app.state.pendingSync.events.slice(0, BATCH_SIZE);
    await run.after(app.cloud.insertEvents(batch, run.call));
    // By id: the list drops its oldest entries when it is full.
    const sent = new Set(batch.map((event) => event.client_event_id));
    const { pendingSync } = app.state;
    pendingSync.events = pendingSync.events.filter((event) => !sent.has(event.client_event_id));
    app.saveState();
  }
}

/**
 * @param {SyncContext} context
 * @param {Run} run
 */
export async function uploadMarks({ app }, run) {
  for (const markers of chunks(Object.entries(app.state.pendingSync.marks), BATCH_SIZE)) {
    const items = markers.map(([key]) => itemOfMarkKey(key));
    const [words, phrases, unmatched] = ITEM_KINDS.map(({ type, list }) =>
      items
        .filter((item) => item.type === type)
        .flatMap((item) => contentMarkCloudRow(item, app.state.marks[list][item.id]) ?? []),
    );
    await run.after(app.cloud.upsertContentMarks(words, phrases, unmatched, run.call));
    clearUnchanged(app.state.pendingSync.marks, markers);
    app.saveState();
  }
  clearSpentEntryMarkers(app.state);
}

/**
 * An own entry's progress travels with its answers and its mark. Once those are sent, nothing else will be.
 * @param {AppState} state
 */
function clearSpentEntryMarkers(state) {
  const { progress, marks } = state.pendingSync;
  const answers = pendingAnswers(state);
  for (const key of Object.keys(progress)) {
    if (key.startsWith('unmatched:') && !answers.has(key) && !marks[key]) delete progress[key];
  }
}

/**
 * @param {SyncContext} context
 * @param {Run} run
 */
export async function uploadSettings({ app }, run) {
  const { settingsDirty } = app.state.pendingSync;
  const { homeShortcutOrderPending } = app.state.settings;
  if (!settingsDirty) return;
  const result = await run.after(app.cloud.upsertSettings(settingsRow(app.state), run.call));

  const { settings, pendingSync } = app.state;
  if (result?.homeShortcutOrderSaved && settings.homeShortcutOrderPending === homeShortcutOrderPending) {
    settings.homeShortcutOrderPending = 0;
  }
  if (pendingSync.settingsDirty === settingsDirty) pendingSync.settingsDirty = 0;
}
