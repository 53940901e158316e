// Which items a dictation is made of.

import { keyOf, studyItemCacheKey } from '../../lib/items.js';
import { failure } from '../failure.js';
import { checkedStudyDay, itemsOfRecords, readDayItems } from './day-items.js';
import { selectItems } from './selection.js';

/** @import { Work } from '../guard.js' */
/** @import { BookSource } from './book-source.js' */

/**
 * @typedef {object} Picked
 * @property {readonly StudyItem[]} items
 * @property {string} label
 * @property {BookSource} [book] when the items are a run of this book
 * @property {string} [day]
 * @property {'new' | 'review'} [source]
 *
 * @typedef {{ book: BookSource | null, student: { id: string, name: string } | null }} Subject
 * @typedef {(app: App, request: ToolArguments, subject: Subject, work: Work) => Promise<Picked | null>} Picker
 */

const DEFAULT_ERROR_COUNT = 100;

/** @param {string} message */
const incomplete = (message) => failure('ASSISTANT_EXPORT_HISTORY_INCOMPLETE', message);

/** @type {(student: Subject['student'], label: string) => string} */
const labelled = (student, label) => (student ? `${student.name} · ${label}` : label);

/** @param {ToolArguments} request */
export function isAboutADay({ historySource, studyDay }) {
  return Boolean(historySource || studyDay);
}

/** @type {Picker} Null leaves the choice to the export page's own range. */
export function pickItems(app, request, subject, work) {
  if (isAboutADay(request)) return pickFromDay(app, request, subject, work);
  if (subject.book) return pickFromBook(subject.book, request);
  if (subject.student) return pickWeakOf(app, subject.student, request, work);
  if (request.scope === 'error_history') return pickMistakes(app, request, work);
  return pickFromRange(app, request, work);
}

/** @type {Picker} */
async function pickFromDay(app, request, { book, student }, work) {
  const [day, source] = [checkedStudyDay(request.studyDay), request.historySource ?? 'new'];
  const { items, isComplete } = await readDayItems(app, { day, source, studentId: student?.id }, work);
  if (!isComplete) throw incomplete('当天学习记录或词条尚未完整读取，请联网后重试');
  const inBook = book && new Set((await book.readItems()).map(studyItemCacheKey));
  const offered = items.filter((item) => inBook?.has(studyItemCacheKey(item)) ?? true);
  const label = labelled(student, `${day} · 已${source === 'review' ? '复习' : '新学'}`);
  return { items: selectItems(offered, request), label, day, source };
}

/** @type {(book: BookSource, request: ToolArguments) => Promise<Picked>} */
async function pickFromBook(book, { scope = 'all', ...request }) {
  if (scope !== 'all' && !request.itemIds?.length)
    throw failure('INVALID_ARGUMENTS', '指定词书的学习范围请同时选择已完成记录日期，或使用all/指定词条');
  return { items: selectItems(await book.readItems(), request), label: book.title, book };
}

/** @type {(app: App, student: { id: string, name: string }, request: ToolArguments, work: Work) => Promise<Picked>} */
async function pickWeakOf(app, student, request, work) {
  const rows = await work.settled(app.cloud.getStudentWeakItems(student.id, work.options));
  const { items, isComplete } = await itemsOfRecords(app, rows, work);
  if (!isComplete) throw incomplete('学生重点加强词条尚未完整读取，请联网后重试');
  return { items: selectItems(items, request), label: labelled(student, '重点加强') };
}

/** @type {(app: App, request: ToolArguments, work: Work) => Promise<Picked>} */
async function pickMistakes(app, request, work) {
  const limit = request.quantity ?? DEFAULT_ERROR_COUNT;
  const summary = await work.settled(app.cloud.getWordErrorSummary({ limit, ...work.options }));
  const rows = summary.items.filter((row) => row.word && row.meaning_zh);
  const official = rows.filter((row) => row.word_id);
  const byId = new Map((await itemsOfRecords(app, official, work)).items.map((item) => [item.id, item]));
  /** @type {StudyItem[]} The summary gives no id for a word from an own book. */
  const items = rows.map(
    ({ word_id: id, word, meaning_zh: meaning }) =>
      byId.get(id) ?? {
        ...{ id: '', contentId: '', contentType: 'unmatched', entityType: 'unmatched' },
        ...{ word, normalizedLemma: keyOf(word), meaning },
      },
  );
  return { items: selectItems(items, request), label: '历史错题' };
}

/** @type {(app: App, request: ToolArguments, work: Work) => Promise<Picked | null>} */
async function pickFromRange({ dictation }, request, work) {
  const { scope, itemIds, quantity } = request;
  if (!itemIds?.length && !quantity && scope !== 'weak') return null;
  // Named items are looked for in the whole book, not in whatever range the page showed last.
  const range = scope ?? (itemIds?.length ? 'all' : undefined);
  const items = await work.settled(
    dictation
      .prepareDictationSelection(range)
      .catch(() => Promise.reject(incomplete('所选词汇尚未完整读取，请联网后重试'))),
  );
  return { items: selectItems(items, request), label: dictation.dictationRangeLabel(range) };
}
