// Sets a coaching lesson up on its own page, with the controls that the teacher would use.

import { findAll } from '../../lib/dom.js';
import { failure } from '../failure.js';
import { studentFor } from './students.js';
import { waitFor } from './waiting.js';

const MODES = ['new', 'review', 'coaching'];
const DEFAULT_AMOUNT = 30;
const MOST_PAGES = 150;
/** Once the book has been read, whether or not any word of it is left. */
const WORD_LIST = '.coaching[aria-busy="false"] .coaching-words > :not([role="status"])';
const WORDS = '[data-coaching-word]';

/** @param {string} message */
const notStarted = (message) => failure('ASSISTANT_COACHING_UNCONFIRMED', message);

/** @type {import('./start-study.js').Starter} */
export async function startCoaching(app, { studentId, wordbookId, mode, itemIds }, work) {
  const { books } = await studentFor(app, studentId, work);
  if (!wordbookId || !MODES.includes(mode))
    throw failure('INVALID_ARGUMENTS', '学生带背须指定官方词书和带背模式');
  const book = books.find(({ id, code }) => [id, code].includes(wordbookId));
  if (!book) throw failure('ASSISTANT_STUDENT_SCOPE_DENIED', '当前账号不能为此学生使用该词书');

  /** @type {Set<string>} */
  const wanted = new Set(itemIds);
  const amount = wanted.size || DEFAULT_AMOUNT;
  app.state.ui.wordCoachingSelection = { ownerId: work.owner, studentId, bookId: book.id, amount };
  // A stored overview that lacks this student would put another in their place.
  app.state.ui.wordCoachingCatalog = null;
  app.coaching.reset({ clearCache: true });
  app.navigateTo('word-coaching');

  const { root } = app;
  /** @param {() => unknown} probe */
  const unlessRefused = async (probe) => {
    const shownError = () => root.querySelector('.coaching-error')?.textContent?.trim();
    await waitFor(work, () => shownError() || probe());
    if (!probe() && shownError()) throw notStarted(String(shownError()));
  };
  await unlessRefused(() => root.querySelector(WORD_LIST));
  if (wanted.size) tickExactly(root, wanted);
  if (!press(root, 'start')) throw notStarted('带背词条未准备好，请检查选择');

  await unlessRefused(() => app.state.route === 'study');
  if (app.state.route !== 'study' || app.coaching.current()?.studentId !== studentId)
    throw notStarted('带背尚未成功开始');
  return { started: true, studentId, wordbookId: book.id };
}

/** @type {(root: HTMLElement, wanted: Set<string>) => void} */
function tickExactly(root, wanted) {
  /** @param {HTMLElement} box */
  const isWanted = (box) => wanted.has(box.dataset.coachingWord ?? '');
  for (let pages = 0; findAll(root, WORDS).filter(isWanted).length < wanted.size; pages += 1) {
    if (pages === MOST_PAGES || !press(root, 'more'))
      throw notStarted('部分指定词条不可用于当前带背，请检查词书和排除条件');
  }
  for (const box of findAll(root, WORDS)) if (box.matches(':checked') !== isWanted(box)) box.click();
}

/** @type {(root: HTMLElement, action: string) => boolean} False when there is no such usable control. */
function press(root, action) {
  const [control] = findAll(root, `[data-coaching-action="${action}"]:enabled`);
  control?.click();
  return Boolean(control);
}
