// What a teacher reads about one student.
import { createCachedReads } from '../../lib/cached-reads.js';
import { SECOND_MS } from '../../lib/dates.js';
import { errorDetails, errorWith, isDenial } from '../../lib/errors.js';
import { normalizeBookCode } from '../../lib/settings.js';
import { assignedWordbooks, bookMetrics } from './metrics.js';

/** @import { Row } from '../../backend/client/index.js' */
/** @import { Book } from '../../study/library/books.js' */
/** @import { BookWord, Scheduler } from './metrics.js' */
/** @typedef {Awaited<ReturnType<typeof readDashboard>>} Dashboard */
/** @typedef {{ item: StudyItem, progress: ProgressRecord }} WeakItem */

/**
 * @typedef {object} Options
 * @property {TeachingShell} shell
 * @property {Scheduler} scheduler
 * @property {() => Promise<Book[]>} loadBooks the official word books
 * @property {(book: Book) => Promise<BookWord[]>} loadWords
 * @property {(studentId: string) => void} onSettled a read about this student has ended
 */

const MAX_AGE = 30 * SECOND_MS;
/** Reading again cannot help: only another choice of student can. */
export const OUT_OF_SCOPE = '学生查看范围已失效，请返回后重新选择学生';
/** @type {Record<string, [column: string, field: string] | undefined>} */
const TYPED_IDS = {
  word: ['word_id', 'wordId'],
  phrase: ['phrase_id', 'phraseId'],
  unmatched: ['user_entry_id', 'userEntryId'],
};

/** @param {Options} options */
export function create(options) {
  const { shell, scheduler, onSettled } = options;
  /** @type {ReturnType<typeof createCachedReads<Dashboard>>} */
  const dashboards = createCachedReads({ getActor: shell.getActor, onSettled });
  /** @type {ReturnType<typeof createCachedReads<WeakItem[]>>} */
  const weakItems = createCachedReads({ getActor: shell.getActor, onSettled });
  const caches = [dashboards, weakItems];

  /**
   * @param {readonly Row[]} rows
   * @param {string} studentId
   * @returns {WeakItem[]}
   */
  function normalizeWeakItems(rows, studentId) {
    if (rows.some((row) => row.student_id !== studentId || row.owner_id !== studentId))
      throw errorWith('学生重点加强数据作用域校验失败，请返回后重试', {
        code: 'STUDENT_WEAK_SCOPE_MISMATCH',
      });
    /** @type {Map<string, WeakItem>} */
    const found = new Map();
    for (const row of rows) {
      const item = weakItemOf(row);
      const identity = `${item?.contentType}:${item?.id}`;
      if (item && !found.has(identity)) found.set(identity, { item, progress: scheduler.recordOf(row) });
    }
    return [...found.values()];
  }

  /** @param {string} id */
  const dashboardReader = (id) => () => readDashboard(options, id);
  /** @param {string} id */
  const weakReader = (id) => async () => {
    try {
      return normalizeWeakItems(await shell.cloud.getStudentWeakItems(id), id);
    } catch (error) {
      // The student has left this teacher, or the account has gone: only another choice of student helps.
      if (!isDenial(error)) throw error;
      throw errorWith(OUT_OF_SCOPE, { ...errorDetails(error), code: 'STUDENT_SCOPE_EXPIRED' });
    }
  };

  return {
    normalizeWeakItems,
    /** @type {(words: readonly BookWord[], progress: readonly Row[]) => ReturnType<typeof bookMetrics>} */
    metrics: (words, progress) => bookMetrics(scheduler, words, progress, shell.processedStudyDay()),

    /** @param {string} studentId */
    loadDashboard: (studentId) => dashboards.load(studentId, MAX_AGE, dashboardReader(studentId)),
    /** @param {string} studentId */
    viewDashboard: (studentId) => dashboards.view(studentId, MAX_AGE, dashboardReader(studentId)),
    /** @param {string} studentId */
    peekDashboard: (studentId) => dashboards.peek(studentId).data,
    /** @param {string} studentId */
    loadWeakItems: (studentId) => weakItems.load(studentId, MAX_AGE, weakReader(studentId)),
    /** @param {string} studentId */
    viewWeakItems: (studentId) => weakItems.view(studentId, MAX_AGE, weakReader(studentId)),

    /** @param {string} [studentId] by default everybody */
    invalidate: (studentId) => caches.forEach((cache) => cache.invalidate(studentId)),
    forgetFailures: () => caches.forEach((cache) => cache.forgetFailures()),
    reset: () => caches.forEach((cache) => cache.reset()),
  };
}

/**
 * @param {Options} options
 * @param {string} studentId
 */
async function readDashboard({ shell, scheduler, loadBooks, loadWords }, studentId) {
  const [records, books] = await Promise.all([shell.cloud.getStudentDashboard(studentId), loadBooks()]);
  const { profile, settings, progress, assignedWordbookProgress } = records;
  if (!profile) throw errorWith('账号不存在或无权查看', { status: 404 });
  const code = normalizeBookCode(settings?.selected_book_code);
  const book = books.find((candidate) => candidate.code === code) ?? books.at(0) ?? null;
  const words = book ? await loadWords(book) : [];

  const day = shell.processedStudyDay();
  const metrics = bookMetrics(scheduler, words, progress, day);
  const student = { studentId, day, historyDays: settings?.review_history_days };
  return {
    ...records,
    profile,
    books,
    book,
    words,
    metrics,
    dueCount: metrics.due,
    assignedWordbooks: assignedWordbooks(scheduler, assignedWordbookProgress, student),
  };
}

/**
 * @param {Row} row
 * @returns {StudyItem | null}
 */
function weakItemOf(row) {
  const [column = '', field = ''] = TYPED_IDS[row.content_type] ?? [];
  const [id, word] = [row[column], String(row.display_text ?? '').trim()];
  if (!id || !word || id !== (row.content_id ?? id)) return null;
  return {
    id,
    [field]: id,
    contentId: id,
    contentType: row.content_type,
    entityType: row.content_type,
    word,
    normalizedLemma: word.toLowerCase(),
    meaning: row.meaning_zh ?? '',
    lexicalType: row.lexical_type,
    sourceBookCodes: row.source_book_codes ?? [],
    revisionId: row.source_revision_id ?? null,
    userWordbookId: row.source_user_wordbook_id ?? null,
  };
}
