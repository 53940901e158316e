// What a device has that the server has not heard of, and that must outlive the rebuilding of its history.
import { currentStudyDay, toMilliseconds } from '../../lib/dates.js';
import { deepClone } from '../../lib/values.js';
import { ITEM_KINDS, itemOfEvent, itemOfMarkKey, markDayPending, masteryChangedAt } from '../pending.js';

/** @import { Run } from '../run.js' */
/** @typedef {ReturnType<typeof collectUnsent>} Unsent */
/** @typedef {Awaited<ReturnType<typeof findSurvivors>>} Survivors */

const TIME_COUNTERS = /** @type {const} */ (['studySeconds', 'phraseStudySeconds']);

/**
 * @param {SyncContext} context
 * @param {{ ownerId: string, resetAt: number, forced: boolean }} reset
 */
export function collectUnsent({ app, days }, { ownerId, resetAt, forced }) {
  const { pendingSync, marks, progress } = app.state;
  const increments = Object.keys(pendingSync.daily).map((day) => ({
    day,
    ...deepClone(days.captureChanges(app.plan.dailyRecord(day)).syncV1),
  }));
  if (forced && increments.some(({ batch }) => batch)) throw new Error('学习统计仍在确认，请稍后重试同步');

  const own = pendingSync.learningEvents.filter(({ user_id }) => !user_id || user_id === ownerId);
  const events = [...new Map(own.map((event) => [event.event_id, event])).values()].sort(
    (a, b) => toMilliseconds(a.created_at) - toMilliseconds(b.created_at),
  );
  return {
    progress,
    events: events.filter((event) => toMilliseconds(event.created_at) >= resetAt),
    uncounted: uncountedAnswers(events, increments),
    /** The server takes no batch from before a reset, though it acknowledges one. */
    acknowledgedMeansCounted: resetAt <= app.state.ui.learningHistoryResetAt,
    times: forced ? increments : [],
    marks: Object.entries(pendingSync.marks)
      .filter(([, marker]) => forced || marker >= resetAt)
      .map(([key, marker]) => ({ key, marker, ...itemOfMarkKey(key) }))
      .map((item) => ({ ...item, mark: marks[item.list][item.id] })),
  };
}

/**
 * The ids of the answers that no acknowledged batch has counted: on each day, the latest ones.
 * @param {LearningEvent[]} events oldest first
 * @param {({ day: string } & DaySyncState)[]} increments
 */
function uncountedAnswers(events, increments) {
  const uncounted = increments.flatMap(({ day, delta, batch }) =>
    ['totalActions', 'phraseTotalActions'].flatMap((counter) => {
      const amount = (delta[counter] ?? 0) + (batch?.delta[counter] ?? 0);
      const counted = events.filter(
        (event) =>
          currentStudyDay(event.created_at) === day &&
          Boolean(event.phrase_id) === (counter !== 'totalActions'),
      );
      return amount ? counted.slice(-amount) : [];
    }),
  );
  return new Set(uncounted.map((event) => event.event_id));
}

/** @param {LearningEvent} event */
export function revisionOf(event) {
  return event.source_revision_id || event.revision_id || null;
}

/**
 * Asks the server which of the things that the unsent work names still exist, and which answers it has.
 * @param {App['cloud']} cloud
 * @param {Run} run
 * @param {Unsent} unsent
 */
export async function findSurvivors(cloud, { ownerId, call }, { events, times, marks }) {
  /** @type {(select: string, column: string, ids: string[]) => Promise<Set<string>>} */
  const existing = async (select, column, ids) =>
    new Set((await cloud.rowsByIds(select, column, ids, call)).map((row) => row[column]));
  const revisionIds = events.flatMap((event) => revisionOf(event) ?? []);
  const bookIds = times.flatMap(({ bookDelta, bookFloor }) => Object.keys({ ...bookDelta, ...bookFloor }));
  const entryIds = marks.filter(({ type }) => type === 'unmatched').map(({ id }) => id);

  const [revisions, books, entries, ...stored] = await Promise.all([
    cloud.rowsByIds('user_wordbook_revisions?select=id,wordbook_id', 'id', revisionIds, call),
    existing('user_wordbooks?select=id', 'id', bookIds),
    existing('user_vocabulary_entries?select=id', 'id', entryIds),
    ...ITEM_KINDS.map(({ type, eventTable }) => {
      const ids = events.filter((event) => itemOfEvent(event).type === type).map((event) => event.event_id);
      return existing(`${eventTable}?select=event_id&user_id=eq.${ownerId}`, 'event_id', ids);
    }),
  ]);

  /** @type {Map<string | null, string>} */
  const bookOfRevision = new Map(revisions.map((row) => [row.id, row.wordbook_id]));
  /** @param {LearningEvent} event */
  function isAccessible(event) {
    const named = event.source_user_wordbook_id;
    if (!revisionOf(event)) return !named && !event.user_entry_id;
    const book = bookOfRevision.get(revisionOf(event));
    return Boolean(book) && (!named || named === book);
  }
  const accessible = events.filter(isAccessible);
  const isStored = (/** @type {LearningEvent} */ event) => stored.some((ids) => ids.has(event.event_id));
  return {
    books,
    entries,
    bookOfRevision,
    events: accessible.map((event) => ({ event, stored: isStored(event) })),
  };
}

/**
 * Puts the unsent study time back, without the part of word books that are gone.
 * @param {App} app
 * @param {Unsent['times']} times
 * @param {Set<string>} books
 */
export function restoreStudyTime(app, times, books) {
  for (const { day, delta, floor, bookDelta, bookFloor } of times) {
    const daily = app.plan.dailyRecord(day);
    for (const name of TIME_COUNTERS) {
      /** @type {(whole: DayCounters, parts: DayIncrement['bookDelta']) => number} */
      const remaining = (whole, parts) => {
        const gone = Object.keys(parts).filter((id) => !books.has(id));
        return Math.max(
          0,
          gone.reduce((rest, id) => rest - (parts[id][name] ?? 0), whole[name] ?? 0),
        );
      };
      daily[name] += remaining(delta, bookDelta);
      daily.syncV1.floor[name] = remaining(floor, bookFloor);
    }
    for (const id of [...books].filter((book) => bookDelta[book] || bookFloor[book])) {
      const book = ((daily.wordbookStudySeconds ??= {})[id] ??= { studySeconds: 0, phraseStudySeconds: 0 });
      for (const name of TIME_COUNTERS) book[name] += bookDelta[id]?.[name] ?? 0;
      if (bookFloor[id]) daily.syncV1.bookFloor[id] = bookFloor[id];
    }
    markDayPending(app.state, day);
  }
}

/**
 * @param {AppState} state
 * @param {Unsent['marks']} unsent
 * @param {Set<string>} entries
 */
export function restoreMarks({ marks, pendingSync }, unsent, entries) {
  for (const { type, list, id, key, marker, mark } of unsent) {
    const gone = !mark || (type === 'unmatched' && !entries.has(id));
    if (gone || masteryChangedAt(marks[list][id]) > masteryChangedAt(mark)) continue;
    marks[list][id] = mark;
    pendingSync.marks[key] = marker;
  }
}
