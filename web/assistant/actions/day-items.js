// The items that somebody learnt or reviewed on a study day.

import { addDateKey, currentStudyDay, studyDayStart } from '../../lib/dates.js';
import { keyOf, studyItemCacheKey } from '../../lib/items.js';
import { studyItemsFromRows } from '../../study/library/rows.js';
import { failure } from '../failure.js';
import { namedStudent } from './students.js';

/** @import { Work } from '../guard.js' */
/** @import { Row } from '../../backend/client/index.js' */
/** @typedef {{ items: StudyItem[], isComplete: boolean }} FoundItems */

/** @type {Record<string, 'new' | 'review' | undefined>} */
const SOURCES = { 'today-new': 'new', 'today-review': 'review' };

/** @param {string} [day] today unless given */
export function checkedStudyDay(day = currentStudyDay()) {
  const isReal = /^\d{4}-\d{2}-\d{2}$/.test(day) && addDateKey(day, 0) === day;
  if (!isReal || day > currentStudyDay()) throw failure('INVALID_ARGUMENTS', '请选择今天或之前的学习日期');
  return day;
}

/**
 * @param {App} app
 * @param {{ day: string, source: 'new' | 'review', studentId?: string }} request
 * @param {Work} work
 * @returns {Promise<FoundItems>}
 */
export async function readDayItems(app, { day, source, studentId }, work) {
  if (!studentId) {
    const history = await work.settled(app.readDayHistory(day, source, work.context.signal));
    return { items: history.items, isComplete: !history.incomplete && !history.unresolvedCount };
  }
  const [start, end] = [day, addDateKey(day, 1)].map((key) => new Date(studyDayStart(key)).toISOString());
  const { firstStudied, events } = await work.settled(
    app.cloud.getLearningHistoryByPeriod(start, end, { ...work.options, userId: studentId }),
  );
  const [learnt, answered] = [firstStudied, events].map((tables) => Object.values(tables).flat());
  const newOnes = new Set(learnt.map(identityOf));
  const rows = source === 'new' ? learnt : answered.filter((row) => !newOnes.has(identityOf(row)));
  return itemsOfRecords(app, rows, work);
}

/**
 * The items that rows of progress or of answers are about, each once.
 * @type {(app: App, rows: Row[], work: Work) => Promise<FoundItems>}
 */
export async function itemsOfRecords({ cloud }, rows, { options, settled }) {
  const records = new Map(rows.map((row) => [identityOf(row), row]));
  /** @param {ContentType} type */
  const idsOf = (type) =>
    [...records.keys()].flatMap((key) => (key.startsWith(`${type}:`) ? key.slice(type.length + 1) : []));
  const [official, entries] = await settled(
    Promise.all([
      cloud.getLearningItemsByIds(idsOf('word'), idsOf('phrase'), options),
      cloud.getUnmatchedLearningItemsByIds(idsOf('unmatched'), options),
    ]),
  );
  const known = [
    // The entries of a student's own books can be read only where the record itself spells them out.
    ...[...rows.filter((row) => row.user_entry_id && row.display_text), ...entries].map(ownEntryItem),
    ...studyItemsFromRows('word', official.words),
    ...studyItemsFromRows('phrase', official.phrases),
  ];
  const byIdentity = new Map(known.map((item) => [studyItemCacheKey(item), item]));
  const items = [...records.keys()].flatMap((identity) => byIdentity.get(identity) ?? []);
  return { items, isComplete: items.length === records.size };
}

/** @param {Row} row An own entry that has since been matched stands for the official item. */
function identityOf(row) {
  if (row.merged_to_word_id) return `word:${row.merged_to_word_id}`;
  return row.merged_to_phrase_id ? `phrase:${row.merged_to_phrase_id}` : studyItemCacheKey(row);
}

/** @type {(row: Row) => StudyItem} */
function ownEntryItem(row) {
  return {
    id: row.user_entry_id,
    contentId: row.user_entry_id,
    userEntryId: row.user_entry_id,
    contentType: 'unmatched',
    entityType: 'unmatched',
    userWordbookId: row.wordbook_id ?? row.source_user_wordbook_id,
    revisionId: row.revision_id ?? row.source_revision_id,
    revisionItemId: row.revision_item_id,
    word: row.display_text,
    normalizedLemma: keyOf(row.display_text),
    meaning: row.meaning_zh ?? '',
  };
}

/** @type {(app: App, args: ToolArguments, work: Work) => Promise<ToolResult>} */
export async function getStudyItems(app, args, work) {
  const source = SOURCES[args.scope];
  if (!source) throw failure('ASSISTANT_STUDY_SCOPE_INVALID', '请选择当天已学或已复习的词汇');
  const studentId = (await namedStudent(app, args, work))?.id;
  const day = checkedStudyDay(args.studyDay);
  const { items, isComplete } = await readDayItems(app, { day, source, studentId }, work);
  if (!isComplete)
    throw failure('ASSISTANT_STUDY_HISTORY_INCOMPLETE', '所选学习记录尚未完整读取，请联网后重试');
  if (!items.length) throw failure('ASSISTANT_STUDY_HISTORY_EMPTY', '所选学习日没有对应的已完成词汇');
  return { items, scope: args.scope, studyDay: day, studentId: studentId ?? work.owner };
}
