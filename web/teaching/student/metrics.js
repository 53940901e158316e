// How far a student has come in a book.
import { addDateKey, studyDayStart } from '../../lib/dates.js';
import { errorWith } from '../../lib/errors.js';
import { keyOf } from '../../lib/items.js';

/** @import { Row } from '../../backend/client/index.js' */

/**
 * @typedef {object} Scheduler
 * @property {typeof LumaquillLearningEngine} engine
 * @property {(row: Row) => ProgressRecord} recordOf a server's progress row as the scheduler reads it
 *
 * @typedef {{ id: string, key: string }} BookWord
 */

const noStages = () => ({ unseen: 0, learning: 0, consolidating: 0, mastered: 0 });
/** @type {(part: number, total: number) => number} */
const percentOf = (part, total) => (total ? Math.round((100 * part) / total) : 0);

/**
 * @param {Scheduler} scheduler
 * @param {readonly BookWord[]} words
 * @param {readonly Row[]} progress
 * @param {string} day
 */
export function bookMetrics({ engine, recordOf }, words, progress, day) {
  const byId = new Map(progress.map((row) => [row.word_id, row]));
  const byKey = new Map(progress.filter((row) => row.word_key).map((row) => [keyOf(row.word_key), row]));
  const counts = { ...noStages(), learned: 0, due: 0 };
  for (const { id, key } of words) {
    const row = byId.get(id) ?? byKey.get(keyOf(key));
    const record = row && recordOf(row);
    counts[record ? engine.deriveMasteryStage(record) : 'unseen'] += 1;
    if (!record?.firstStudied) continue;
    counts.learned += 1;
    if (engine.isDue(record, day)) counts.due += 1;
  }
  return { ...counts, total: words.length, percent: percentOf(counts.learned, words.length) };
}

/**
 * One entry for each assignment, the newest first.
 * @param {Scheduler} scheduler
 * @param {readonly Row[]} rows one for each item of each assignment
 * @param {{ studentId: string, day: string, historyDays?: number | null }} student
 */
export function assignedWordbooks(scheduler, rows, { studentId, day, historyDays }) {
  /** @type {Map<string, { assignment: Row, wordbook: Row, items: Map<string, Row> }>} */
  const books = new Map();
  for (const row of rows) {
    assertInScope(row, studentId);
    const { assignment, wordbook } = row;
    const book = books.get(assignment.id) ?? { assignment, wordbook, items: new Map() };
    books.set(assignment.id, book);
    book.items.set(row.revision_item_id, row);
  }
  const windowStart = historyDays ? studyDayStart(addDateKey(day, 1 - historyDays)) : 0;
  return [...books.values()]
    .map(({ items, ...book }) => ({
      ...book,
      metrics: itemMetrics(scheduler, [...items.values()], day, windowStart),
    }))
    .sort(
      ({ assignment: a }, { assignment: b }) =>
        b.created_at.localeCompare(a.created_at) || a.id.localeCompare(b.id),
    );
}

/** @type {(row: Row, studentId: string) => void} */
function assertInScope({ student_id, assignment, wordbook, progress }, studentId) {
  const owners = [student_id, assignment?.student_id, progress ? progress.user_id : studentId];
  if (owners.every((owner) => owner === studentId) && assignment.revision_id === wordbook?.revision_id)
    return;
  throw errorWith('学生数据作用域校验失败，请返回后重试', { code: 'STUDENT_SCOPE_MISMATCH' });
}

/**
 * @param {Scheduler} scheduler
 * @param {Row[]} items
 * @param {string} day
 * @param {number} windowStart what was last touched before this is backlog, not due
 */
function itemMetrics({ engine, recordOf }, items, day, windowStart) {
  const counts = { ...noStages(), started: 0, completed: 0, due: 0, todayStarted: 0 };
  for (const { progress, is_mastered_override: marked } of items) {
    const record = recordOf(progress ?? {});
    const stage = marked ? 'mastered' : engine.deriveMasteryStage(record);
    counts[stage] += 1;
    if (marked || engine.day0Passed(record)) counts.completed += 1;
    if (!record.firstStudied) continue;
    counts.started += 1;
    if (engine.firstStudiedOnStudyDay(record, day)) counts.todayStarted += 1;
    const lastActive = Math.max(record.firstStudied, record.lastReviewed || 0, record.actualReviewedAt || 0);
    if (stage !== 'mastered' && lastActive >= windowStart && engine.isDue(record, day)) counts.due += 1;
  }
  return { ...counts, total: items.length, percent: percentOf(counts.completed, items.length) };
}
