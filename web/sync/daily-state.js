// Keeps a day's counters exact across devices and lost replies. A device never sends its totals: it sends what
// it has added, in a batch with an id that the server counts once. No clock, account or I/O of its own.
import { normalizeDailyRecord } from '../lib/daily-record.js';
import { toMilliseconds } from '../lib/dates.js';
import { deepClone, isRecord, unique } from '../lib/values.js';

/** @import { Row } from '../backend/client/index.js' */

/** With the server's column for each. */
const BOOK_COUNTERS = /** @type {const} */ ([
  ['studySeconds', 'study_seconds'],
  ['phraseStudySeconds', 'phrase_study_seconds'],
]);
export const SUMMED_COUNTERS = /** @type {const} */ ([
  ...BOOK_COUNTERS,
  ['totalActions', 'total_actions'],
  ['correctAnswers', 'correct_answers'],
  ['wrongAnswers', 'wrong_answers'],
  ['phraseTotalActions', 'phrase_total_actions'],
  ['phraseCorrectAnswers', 'phrase_correct_answers'],
  ['phraseWrongAnswers', 'phrase_wrong_answers'],
]);
/** These count items, and two devices may have studied the same one: they merge by maximum. */
export const ITEM_COUNTS = /** @type {const} */ ([
  ['newLearned', 'new_words'],
  ['reviewActions', 'reviewed_words'],
  ['newPhrases', 'new_phrases'],
  ['phraseReviewActions', 'reviewed_phrases'],
]);

/**
 * The record itself when it is under synchronisation already, else a whole new one.
 * @param {unknown} [existing]
 * @param {unknown} [legacyPending] it waits for an upload, so the server may lack any part of its counts
 * @returns {SyncedDay}
 */
export function ensureRecord(existing, legacyPending = false) {
  if (isRecord(existing) && existing.syncV1) return /** @type {SyncedDay} */ (existing);
  const daily = normalizeDailyRecord(existing);
  const counters = () => Object.fromEntries(SUMMED_COUNTERS.map(([name]) => [name, daily[name]]));
  const books = () => deepClone(daily.wordbookStudySeconds ?? {});
  const syncV1 = {
    observed: counters(),
    observedBooks: books(),
    delta: {},
    bookDelta: {},
    floor: legacyPending ? counters() : {},
    bookFloor: legacyPending ? books() : {},
    batch: null,
  };
  return { ...daily, syncV1 };
}

/**
 * Notes what the counters have gained since they were last looked at.
 * @param {SyncedDay} daily
 */
export function captureChanges(daily) {
  const sync = daily.syncV1;
  for (const [name] of SUMMED_COUNTERS) capture(name, daily[name], sync.observed, sync.delta);
  for (const [id, book] of Object.entries(daily.wordbookStudySeconds ?? {})) {
    for (const [name] of BOOK_COUNTERS) {
      capture(name, book[name], (sync.observedBooks[id] ??= {}), (sync.bookDelta[id] ??= {}));
    }
  }
  return daily;
}

/**
 * @param {string} name
 * @param {number} current
 * @param {DayCounters} observed
 * @param {DayCounters} delta
 */
function capture(name, current, observed, delta) {
  delta[name] = count(delta[name]) + count(current - count(observed[name]));
  observed[name] = count(current);
}

/** @param {DailyRecord | undefined} daily */
export function hasPending(daily) {
  if (!daily?.syncV1) return false;
  const { batch, delta, floor, observed, bookDelta } = daily.syncV1;
  const unsent = [delta, floor, ...Object.values(bookDelta)].flatMap(Object.values);
  return (
    Boolean(batch) ||
    unsent.some((amount) => amount > 0) ||
    SUMMED_COUNTERS.some(([name]) => daily[name] > count(observed[name]))
  );
}

/**
 * Joins a day row of the server into the local record, and returns that.
 * @param {DailyRecord | undefined} local
 * @param {Row} row
 * @param {unknown} [legacyPending]
 */
export function mergeRemoteRecord(local, row, legacyPending = false) {
  const daily = captureChanges(ensureRecord(local, legacyPending));
  const { batch, delta, floor, observed } = daily.syncV1;
  for (const [name, column] of SUMMED_COUNTERS) {
    const known = Math.max(count(row[column]), batch ? 0 : count(floor[name]));
    daily[name] = observed[name] = joined(daily[name], known, batch ? 0 : count(delta[name]));
  }
  takeItemCountsAndTime(daily, row);
  return daily;
}

/**
 * @param {SyncedDay} daily
 * @param {Row} row of one word book's time on this day
 */
export function mergeBookTime(daily, row) {
  const { batch, bookDelta } = captureChanges(daily).syncV1;
  const id = row.wordbook_id;
  setBookTime(daily, id, (local, name, column) =>
    joined(local, count(row[column]), batch ? 0 : count(bookDelta[id]?.[name])),
  );
  return daily;
}

/**
 * While a batch is out nobody knows whether the server's figure has it, so callers pass no `unsent` then.
 * @param {number} local
 * @param {number} remote
 * @param {number} unsent the part of `local` that the server is sure to lack
 */
function joined(local, remote, unsent) {
  return Math.max(remote, local - unsent) + unsent;
}

/**
 * The batch to send. One that was not acknowledged is sent again exactly as it was.
 * @param {SyncedDay} daily
 * @param {Pick<DayBatch, 'day' | 'snapshot' | 'resetAt'>} context
 * @param {() => string} idFactory
 */
export function prepareBatch(daily, { day, snapshot, resetAt }, idFactory) {
  const sync = captureChanges(daily).syncV1;
  if (!sync.batch) {
    const { delta, floor, bookDelta, bookFloor } = sync;
    sync.batch = deepClone({ id: idFactory(), day, snapshot, resetAt, delta, floor, bookDelta, bookFloor });
    Object.assign(sync, { delta: {}, bookDelta: {} });
  }
  return sync.batch;
}

/**
 * Takes the server's figures plus whatever was added meanwhile. False when another batch is out by now.
 * @param {SyncedDay} daily
 * @param {DayBatch} batch
 * @param {Row | null} result
 */
export function acknowledgeBatch(daily, batch, result) {
  if (daily.syncV1.batch?.id !== batch.id) return false;
  if (result?.daily?.study_date !== batch.day) throw new Error('学习统计同步结果无效');
  const sync = Object.assign(captureChanges(daily).syncV1, { batch: null, floor: {}, bookFloor: {} });

  for (const [name, column] of SUMMED_COUNTERS) {
    daily[name] = sync.observed[name] = count(result.daily[column]) + count(sync.delta[name]);
  }
  /** @type {Map<string, Row>} */
  const books = new Map((result.book_times ?? []).map((/** @type {Row} */ row) => [row.wordbook_id, row]));
  for (const id of unique([...books.keys(), ...Object.keys(daily.wordbookStudySeconds ?? {})])) {
    setBookTime(
      daily,
      id,
      (_, name, column) => count(books.get(id)?.[column]) + count(sync.bookDelta[id]?.[name]),
    );
  }
  takeItemCountsAndTime(daily, result.daily);
  return true;
}

/**
 * @param {SyncedDay} daily
 * @param {Row} row
 */
function takeItemCountsAndTime(daily, row) {
  for (const [name, column] of ITEM_COUNTS) daily[name] = Math.max(daily[name], count(row[column]));
  daily.updatedAt = Math.max(daily.updatedAt, toMilliseconds(row.updated_at));
}

/**
 * Changes a book's time without that counting as an increment.
 * @param {SyncedDay} daily
 * @param {string} id
 * @param {(local: number, name: string, column: string) => number} secondsOf
 */
function setBookTime(daily, id, secondsOf) {
  const book = ((daily.wordbookStudySeconds ??= {})[id] ??= { studySeconds: 0, phraseStudySeconds: 0 });
  for (const [name, column] of BOOK_COUNTERS) book[name] = secondsOf(count(book[name]), name, column);
  daily.syncV1.observedBooks[id] = { ...book };
}

/** @param {unknown} value */
function count(value) {
  return Math.max(0, Number(value) || 0);
}
