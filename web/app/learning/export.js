import { saveFile } from '../../lib/dom.js';
import { errorMessage } from '../../lib/errors.js';
import { progressIdentity } from '../../lib/progress-keys.js';
import { isRecord } from '../../lib/values.js';
import { APP_VERSION, versionCode } from '../../lib/version.js';
import { mergeOutbox, mergeRecords } from './merge.js';

const OWNER_FIELDS = ['user_id', 'userId', 'owner_id', 'ownerId', 'cloudOwnerId'];
const BUCKETS = /** @type {const} */ ({ word: 'words', phrase: 'phrases', unmatched: 'unmatched' });

/** Compared in lower case and without "_" and "-". */
const SECRET_NAMES = new Set([
  'accesstoken',
  'refreshtoken',
  'apikey',
  'publishablekey',
  'servicerolekey',
  'authorization',
  'password',
  'secret',
  'cloudsession',
  'secretkey',
  'clientsecret',
  'credentials',
]);

/**
 * Saves the learner's local records as a file, and says how it went.
 * @param {App} app
 * @param {HTMLButtonElement} [button] disabled meanwhile
 * @returns {Promise<string | null>} the file's name, or null when none was saved
 */
export async function exportLearningRecords(app, button) {
  const { state, learning } = app;
  const ownerId = app.getOwnerId();
  if (!ownerId || learning.committing) {
    app.toast(ownerId ? '请等待当前答题保存后再导出' : '请先登录');
    return null;
  }

  if (button) button.disabled = true;
  try {
    const stored = await learning.queueWebLearningWrite(() => learning.store.hydrate(ownerId));
    if (app.state !== state || app.getOwnerId() !== ownerId) return null;
    const exportedAt = new Date().toISOString();
    const name = `Lumaquill_learning_${exportedAt.replace(/[:.]/g, '-')}.json`;
    saveFile(name, 'application/json', learningRecordsText(state, stored, exportedAt));
    app.toast('学习记录已导出');
    return name;
  } catch (error) {
    app.toast(`导出失败：${errorMessage(error, '请稍后重试')}`);
    return null;
  } finally {
    if (button) button.disabled = false;
  }
}

/**
 * @param {AppState} state
 * @param {Awaited<ReturnType<App['learning']['store']['hydrate']>>} stored
 * @param {string} exportedAt
 */
export function learningRecordsText(state, stored, exportedAt) {
  const { ownerId, runtime } = stored;
  const records = { progress: { ...stored.progress }, activity: { ...stored.activity } };
  mergeRecords(records, state);
  const outbox = mergeOutbox(state.pendingSync.learningEvents, stored.outbox);

  const everything = [
    ...Object.values(records.progress),
    ...Object.values(records.activity),
    ...outbox,
    runtime,
  ];
  if (
    everything.some((record) => namesAnotherOwner(record, ownerId)) ||
    outbox.some((event) => !event.event_id) ||
    runtime?.accessMode === 'guest'
  ) {
    throw new Error('学习记录与当前账号不匹配');
  }

  const file = {
    format: 'lumaquill-learning-records',
    version: 1,
    ownerId,
    exportedAt,
    platform: 'windows',
    // Answers that the server has acknowledged live there, not on this device.
    eventHistory: 'pending-only',
    progress: progressByItem(records.progress),
    activity: records.activity,
    events: { word: [], phrase: [], unmatched: [] },
    outbox,
    context: {
      dailyPlans: state.dailyPlans,
      pendingDaily: state.pendingSync.daily,
      learningHistoryResetAt: state.ui.learningHistoryResetAt,
      appVersionName: APP_VERSION,
      appVersionCode: versionCode(APP_VERSION),
    },
  };
  return JSON.stringify(file, (name, value) => (isSecret(name) ? undefined : value), 2);
}

/** @param {Record<string, ProgressRecord>} progress */
function progressByItem(progress) {
  /** @type {Record<'words' | 'phrases' | 'unmatched', Record<string, ProgressRecord>>} */
  const buckets = { words: {}, phrases: {}, unmatched: {} };
  for (const [key, record] of Object.entries(progress)) {
    const item = progressIdentity(key, record);
    if (item) buckets[BUCKETS[item.contentType]][item.id] = record;
  }
  return buckets;
}

/**
 * @param {unknown} record
 * @param {string} ownerId
 */
function namesAnotherOwner(record, ownerId) {
  return isRecord(record) && OWNER_FIELDS.some((field) => record[field] && record[field] !== ownerId);
}

/** @param {string} name */
function isSecret(name) {
  return SECRET_NAMES.has(name.toLowerCase().replace(/[_-]/g, ''));
}
