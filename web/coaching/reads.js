import { shared } from '../lib/async.js';
import { createCachedReads } from '../lib/cached-reads.js';
import { studyItemsFromRows } from '../study/library/rows.js';

/** @typedef {ReturnType<typeof createReads>} Reads */

const FRESH_MS = 30_000;

/**
 * The calls of word coaching, with short-lived caches of what they read.
 * @param {Pick<App, 'cloud' | 'fence' | 'getProfile' | 'getSessionIdentity'>} options
 */
export function createReads({ cloud, fence, getProfile, getSessionIdentity }) {
  /** @type {ReturnType<typeof createCachedReads<any>>} */
  const recent = createCachedReads({
    getActor: () => JSON.stringify([getSessionIdentity(), getProfile()?.role]),
  });
  /** @type {Map<string, StudyItem[]>} */
  const books = new Map();
  /** @type {Map<string, Promise<StudyItem[]>>} */
  const loadingBooks = new Map();

  /** Like `fence`, and the role must stay the same too. */
  function roleFence() {
    const [isSameAccount, role] = [fence(), getProfile()?.role];
    return () => isSameAccount() && getProfile()?.role === role;
  }

  /** @type {CoachingSend} */
  async function call(action, data) {
    const isCurrent = roleFence();
    // The services may run in another time zone, and the study day is the one that holds here.
    const result = await cloud.wordCoaching(action, {
      ...data,
      utcOffsetMinutes: -new Date().getTimezoneOffset(),
    });
    if (!isCurrent()) throw new Error('账号已切换，请重新进入');
    return result;
  }

  /** @type {CoachingSend} */
  const read = (action, data) =>
    recent.load(JSON.stringify([action, data]), FRESH_MS, () => call(action, data));

  /** @type {CoachingSend} Also after a failure: the server may have done it, and only its reply was lost. */
  const send = (action, data) => call(action, data).finally(() => recent.invalidate());

  /** @param {CoachingBook} book */
  async function itemsOf(book) {
    const key = [book.id, book.source_version, book.metadata.content_version].join();
    const load = async () => {
      const rows = await cloud.getWordbookEntries(book, 'smart');
      const items = studyItemsFromRows('word', rows, book);
      return items.map((item) => ({ ...item, bookExam: book.metadata.exam_scope }));
    };
    const items = books.get(key) ?? (await shared(loadingBooks, key, load));
    books.set(key, items);
    return items;
  }

  /**
   * @param {CoachingStudent} student
   * @param {CoachingBook} book
   */
  async function recordsOf(student, book) {
    /** @type {CoachingFacts & { active: { id: string, bookId: string } | null }} */
    const facts = await read('book', { studentId: student.id, bookId: book.id });
    /** @type {CoachingContext | null} */
    const context = facts.active?.bookId === book.id ? await read('get', { id: facts.active.id }) : null;
    // The student may have finished its words alone meanwhile.
    return { facts, unfinished: context?.state.question ? context : null };
  }

  return {
    send,
    roleFence,
    /** @returns {Promise<CoachingOverview>} */
    overview: () => read('overview'),
    /**
     * @param {CoachingStudent} student
     * @param {CoachingBook} book
     */
    async bookData(student, book) {
      const [items, records] = await Promise.all([itemsOf(book), recordsOf(student, book)]);
      return { items, ...records };
    },
    forgetAnswers: () => recent.invalidate(),
    clear() {
      recent.reset();
      books.clear();
    },
  };
}
