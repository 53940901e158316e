import { randomEventId } from '../../lib/ids.js';
import { deepClone } from '../../lib/values.js';
import { clearUnchanged } from '../pending.js';
import { daySnapshot } from './rows.js';

/** @import { Row } from '../../backend/client/index.js' */
/** @import { Run } from '../run.js' */

/**
 * Sends one day's increment. The batch is on the disk before it leaves, so that whatever happens next, the
 * same id is sent again. False when `submitBatch` cannot be used.
 * @param {SyncContext} context
 * @param {Run} run
 * @param {string} day
 * @param {(batch: DayBatch) => Promise<Row | null>} [submitBatch]
 */
export async function syncDailyIncrement(context, run, day, submitBatch) {
  const { app, days } = context;
  if (day === app.processedStudyDay()) app.plan.reconcileDailyReviewFromProgress(day);
  const marker = app.state.pendingSync.daily[day];
  const snapshot = daySnapshot(context, day);
  const resetAt = app.state.ui.learningHistoryResetAt;
  const batch = days.prepareBatch(app.plan.dailyRecord(day), { day, snapshot, resetAt }, randomEventId);
  await run.after(storeDay(app, run.ownerId, day));

  const result = await run.after(submitBatch?.(batch) ?? app.cloud.applyDailyIncrement(batch, run.call));
  if (submitBatch && !result) return false;
  const daily = app.plan.dailyRecord(day);
  if (!days.acknowledgeBatch(daily, batch, result)) throw new Error('学习同步结果未确认');

  // A batch that was sent again has its old snapshot, which may lack a later change of the day's plan.
  const wasLatest = JSON.stringify(batch.snapshot) === JSON.stringify(snapshot);
  if (wasLatest && !days.hasPending(daily)) clearUnchanged(app.state.pendingSync.daily, [[day, marker]]);
  await run.after(storeDay(app, run.ownerId, day));
  return true;
}

/**
 * Sends the batches again whose replies never came.
 * @param {SyncContext} context
 * @param {Run} run
 */
export async function confirmDays(context, run) {
  const unconfirmed = Object.entries(context.app.state.activity).filter(([, daily]) => daily.syncV1?.batch);
  for (const [day] of unconfirmed) await run.after(syncDailyIncrement(context, run, day));
}

/**
 * @param {SyncContext} context
 * @param {Run} run
 */
export async function uploadDays(context, run) {
  await run.after(confirmDays(context, run));
  for (const day of Object.keys(context.app.state.pendingSync.daily)) {
    await run.after(syncDailyIncrement(context, run, day));
    context.app.saveState();
  }
}

/**
 * @param {App} app
 * @param {string} ownerId
 * @param {string} day
 */
async function storeDay({ learning, state }, ownerId, day) {
  const copy = deepClone(state.activity[day]);
  try {
    await learning.queueWebLearningWrite(() => learning.store.saveDaily(ownerId, day, copy));
  } catch (cause) {
    throw new Error('当前设备无法安全保存学习统计', { cause });
  }
}
