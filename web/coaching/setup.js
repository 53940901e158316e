import { createRequestCounter } from '../lib/async.js';
import { serverErrorMessage } from '../lib/errors.js';
import { createFacts } from './facts.js';
import { createSelection } from './selection.js';

/** @typedef {ReturnType<typeof createSetup>} Setup */
/** @typedef {Omit<NonNullable<UiState['wordCoachingSelection']>, 'ownerId'>} Choice */

/**
 * Whom the teacher coaches and in which book, with the words that are on offer for the two.
 * @param {object} options
 * @param {CoachingOverview} options.overview with a student and a book at least
 * @param {Partial<Choice>} options.stored
 * @param {(choice: Choice) => void} options.store
 * @param {Pick<import('./reads.js').Reads, 'bookData'>} options.reads
 * @param {() => void} options.changed
 */
export function createSetup({ overview, stored, store, reads, changed }) {
  const loads = createRequestCounter();
  const setup = {
    overview,
    ...chosenIn(overview, stored),
    excluding: true,
    /** @type {import('./selection.js').Selection | null} Null while it loads, and when that failed. */
    selection: null,
    loadError: '',
    amount: () => setup.selection?.amount() ?? lastAmount,
    load,
    choose,
    remember,
    setOverview,
  };
  let lastAmount = String(stored.amount || '');

  /** @returns {Promise<void>} */
  async function load() {
    const isLatest = loads.begin();
    lastAmount = setup.amount();
    Object.assign(setup, { selection: null, loadError: '' });
    try {
      const { facts, ...data } = await reads.bookData(setup.student, setup.book);
      if (!isLatest()) return;
      const choices = { amount: lastAmount, excluding: setup.excluding };
      setup.selection = createSelection({ ...data, ...choices, facts: createFacts(facts) });
    } catch (error) {
      if (!isLatest()) return;
      setup.loadError = serverErrorMessage(error, '单词带背读取失败');
    }
    changed();
  }

  /**
   * @param {Partial<Choice>} choice
   * @returns {Promise<void>}
   */
  function choose(choice) {
    const current = { studentId: setup.student.id, bookId: setup.book.id };
    Object.assign(setup, chosenIn(setup.overview, { ...current, ...choice }));
    remember();
    const loading = load();
    changed();
    return loading;
  }

  /** @returns {void} */
  function remember() {
    store({ studentId: setup.student.id, bookId: setup.book.id, amount: Number(setup.amount()) || null });
  }

  /**
   * @param {CoachingOverview} newer
   * @returns {void}
   */
  function setOverview(newer) {
    setup.overview = newer;
    const { student, book } = chosenIn(newer, { studentId: setup.student.id, bookId: setup.book.id });
    if (student.id !== setup.student.id || JSON.stringify(book) !== JSON.stringify(setup.book)) choose({});
    else setup.student = student;
  }

  return setup;
}

/**
 * The first student or book stands in for one that is not on offer.
 * @param {CoachingOverview} overview
 * @param {Partial<Choice>} choice
 */
export function chosenIn({ students, books }, { studentId, bookId }) {
  return {
    student: students.find(({ id }) => id === studentId) ?? students[0],
    book: books.find(({ id }) => id === bookId) ?? books[0],
  };
}
