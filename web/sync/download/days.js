import { toMilliseconds } from '../../lib/dates.js';
import { markDayPending } from '../pending.js';
import { usualDailyTarget } from '../upload/rows.js';

/** @import { Row } from '../../backend/client/index.js' */

/**
 * Merge the progress first: today's new and reviewed items are counted from it.
 * @param {SyncContext} context
 * @param {Row[]} rows
 */
export function mergeRemoteDaily({ app, days }, rows) {
  const { state } = app;
  for (const row of rows.filter(({ study_date }) => study_date)) {
    const day = row.study_date;
    const localTime = state.activity[day]?.updatedAt ?? -1;
    const remoteTime = toMilliseconds(row.updated_at);
    const daily = days.mergeRemoteRecord(state.activity[day], row, state.pendingSync.daily[day]);
    state.activity[day] = daily;
    if (remoteTime > localTime) state.dailyPlans[day] = row.target_new || usualDailyTarget(state);

    if (day === app.processedStudyDay()) {
      app.plan.progressNewCountForStudyDay(day);
      app.plan.reconcileDailyReviewFromProgress(day);
    }
    // The items of two devices together may be more than either has reported.
    const knowsMore = days.ITEM_COUNTS.some(([name, column]) => daily[name] > row[column]);
    if (localTime > remoteTime || knowsMore) markDayPending(state, day);
  }
}

/**
 * @param {SyncContext} context
 * @param {Row[]} rows
 */
export function mergeRemoteUserWordbookStudyTime({ app, days }, rows) {
  for (const row of rows) {
    if (row.wordbook_id && row.study_date) days.mergeBookTime(app.plan.dailyRecord(row.study_date), row);
  }
}
