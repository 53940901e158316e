import { toMilliseconds } from '../../lib/dates.js';
import { progressClock, progressKeyOf } from '../../lib/progress-keys.js';
import { ITEM_KINDS, masteryChangedAt } from '../pending.js';

/** @import { Row } from '../../backend/client/index.js' */

/**
 * Returns the progress keys of the own entries whose record came with a mark.
 * @param {SyncContext} context
 * @param {import('../../backend/client/calls/marks.js').ContentMarks} remote
 */
export function mergeRemoteMarks(context, remote) {
  const { marks, pendingSync } = context.app.state;
  for (const { type, list, idColumn } of ITEM_KINDS) {
    for (const row of remote[list]) {
      const id = row[idColumn];
      const local = marks[list][id];
      const remoteTime = toMilliseconds(row.updated_at);
      if (!local || remoteTime > local.updatedAt) {
        marks[list][id] = markFromRemote(row, local);
        delete pendingSync.marks[`${type}:${id}`];
      } else if (masteryChangedAt(local) > remoteTime) {
        pendingSync.marks[`${type}:${id}`] ||= masteryChangedAt(local);
      }
      marks[list][id].legacyFavorite = Boolean(row.is_favorite);
    }
  }
  return remote.unmatched.flatMap((row) => takeProgressSnapshot(context, row.user_entry_id));
}

/**
 * @param {Row} row
 * @param {ContentMark | undefined} local
 * @returns {ContentMark}
 */
function markFromRemote(row, local) {
  const { masterUpdatedAt, favoriteStorage = 'legacy', ...favorite } = local ?? {};
  return {
    ...favorite,
    favoriteStorage,
    isFavorite: Boolean(favoriteStorage === 'r2' ? local?.isFavorite : row.is_favorite),
    isMasteredOverride: Boolean(row.is_mastered_override),
    previousProgress: row.previous_progress ?? null,
    ...('progress_snapshot' in row && { progressSnapshot: row.progress_snapshot }),
    displayText: row.display_text ?? '',
    meaningZh: row.meaning_zh ?? '',
    updatedAt: toMilliseconds(row.updated_at),
  };
}

/**
 * @param {SyncContext} context
 * @param {string} entryId
 */
function takeProgressSnapshot({ app: { state }, engine }, entryId) {
  const key = progressKeyOf('unmatched', entryId);
  const snapshot = state.marks.unmatched[entryId].progressSnapshot;
  const current = state.progress[key];
  if (!snapshot || current?.mergedAt || progressClock(snapshot) <= progressClock(current)) return [];
  state.progress[key] = engine.normalizeProgress(snapshot);
  return [key];
}
