// What waits for the server. A marker is the time of a local change, and is cleared only while it is unchanged.
import { progressClock, progressKeyOf } from '../lib/progress-keys.js';

/** For each kind of item: its list in `state.marks` and in a download, and its names on the server. */
export const ITEM_KINDS = /** @type {const} */ ([
  { type: 'word', list: 'words', idColumn: 'word_id', eventTable: 'learning_events' },
  { type: 'phrase', list: 'phrases', idColumn: 'phrase_id', eventTable: 'phrase_learning_events' },
  {
    type: 'unmatched',
    list: 'unmatched',
    idColumn: 'user_entry_id',
    eventTable: 'user_unmatched_learning_events',
  },
]);

/**
 * @param {LearningEvent} event
 * @returns {{ type: ContentType, id: string, key: string }}
 */
export function itemOfEvent({ word_id, phrase_id, user_entry_id }) {
  const type = user_entry_id ? 'unmatched' : phrase_id ? 'phrase' : 'word';
  const id = user_entry_id || phrase_id || word_id || '';
  return { type, id, key: progressKeyOf(type, id) };
}

/**
 * The latest waiting answer of each item, by progress key.
 * @param {AppState} state
 */
export function pendingAnswers(state) {
  return new Map(state.pendingSync.learningEvents.map((event) => [itemOfEvent(event).key, event]));
}

/**
 * @param {AppState} state
 * @param {string} key
 */
export function markProgressPending({ progress, pendingSync }, key) {
  pendingSync.progress[key] = Math.max(progressClock(progress[key]), pendingSync.progress[key] ?? 0, 1);
}

/**
 * @param {AppState} state
 * @param {string} day
 */
export function markDayPending({ activity, pendingSync }, day) {
  pendingSync.daily[day] ||= activity[day].updatedAt || 1;
}

/**
 * @param {Record<string, number>} markers
 * @param {Iterable<[string, number]>} sent the markers as they were when their rows were built
 */
export function clearUnchanged(markers, sent) {
  for (const [key, marker] of sent) if (markers[key] === marker) delete markers[key];
}

/**
 * When the mark's mastery last changed; 0 for one that is only a favourite.
 * @param {ContentMark | undefined} mark
 */
export function masteryChangedAt(mark) {
  if (!mark) return 0;
  const carriesChange = mark.isMasteredOverride || mark.previousProgress || mark.progressSnapshot;
  return mark.masterUpdatedAt || (carriesChange ? mark.updatedAt || 1 : 0);
}

/**
 * Where the mark of a pending key, such as "word:<id>", is kept.
 * @param {string} markKey
 */
export function itemOfMarkKey(markKey) {
  const kind = ITEM_KINDS.find(({ type }) => markKey.startsWith(`${type}:`)) ?? ITEM_KINDS[0];
  return { ...kind, id: markKey.slice(markKey.indexOf(':') + 1) };
}
