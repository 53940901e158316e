// Word coaching: what the teacher can do with the chosen student, book and words.
import { createDemonstration } from './demonstration.js';
import { createOperations } from './operations.js';
import { createRun, masterRequest } from './run.js';
import { createSetup } from './setup.js';
import { createSetupScreen } from './setup-screen.js';

/** @import { Selection } from './selection.js' */

/**
 * The screens that coaching borrows.
 * @typedef {object} Surfaces
 * @property {(view: CoachingStudyView) => () => void} openStudy returns what shows the view's next step
 * @property {(view: CoachingQuickView) => void} openQuick
 * @property {(view: CoachingView) => void} openExport
 *
 * @typedef {Omit<Parameters<typeof createSetup>[0], 'changed'> & {
 *   root: HTMLElement, engine: typeof LumaquillLearningEngine, send: CoachingSend, surfaces: Surfaces,
 *   joins: CoachingJoins, toast: (message: string) => void, repaint: () => void, isCurrent: () => boolean
 * }} Options
 */

const WHOLE_CLASS = { id: '', name: '小班课' };

/** @param {Options} options */
export function create(options) {
  const { engine, send, surfaces, joins, isCurrent } = options;
  const changed = () => isCurrent() && options.repaint();
  /** @param {string} message */
  const toast = (message) => isCurrent() && options.toast(message);
  const setup = createSetup({ ...options, changed });
  const operations = createOperations({ changed, failed: toast });

  /** @param {Selection} selection */
  const subjectOf = ({ items }) => ({ student: setup.student, book: setup.book, items });

  /** @param {Selection} selection */
  function wordsOf(selection) {
    const wordIds = selection.selectedItems().map(({ contentId }) => contentId);
    return { studentId: setup.student.id, bookId: setup.book.id, wordIds };
  }

  /** @param {Selection} selection */
  async function coach(selection) {
    const subject = { ...subjectOf(selection), group: false };
    const [unfinished, request] = [selection.resumable(), { ...wordsOf(selection), recordsOnly: false }];
    const context = await (unfinished
      ? send('get', { id: unfinished.id })
      : send('prepare', { ...request, id: operations.idFor(request) }));
    selection.noteSession(context);
    if (isCurrent()) setup.remember();
    openStudy(subject, context, send, selection.noteSession);
  }

  /** @param {Selection} selection */
  async function demonstrate(selection) {
    const subject = { ...subjectOf(selection), student: WHOLE_CLASS, group: true };
    const demonstration = createDemonstration(engine, subject, selection.selectedItems());
    openStudy(subject, await demonstration('get'), demonstration);
  }

  /**
   * @param {CoachingView & { group: boolean }} subject
   * @param {CoachingContext} context
   * @param {CoachingSend} sendStep
   * @param {(context: CoachingContext) => void} [noteStep]
   */
  function openStudy(subject, context, sendStep, noteStep) {
    if (!isCurrent()) return;
    /** @param {CoachingContext} next */
    const onStep = (next) => {
      noteStep?.(next);
      showStep();
    };
    const view = createRun({
      subject,
      context,
      send: sendStep,
      operations,
      onStep,
      onExit: operations.clearError,
    });
    const showStep = surfaces.openStudy(view);
  }

  /** @param {Selection} selection */
  function start(selection) {
    return operations.run(() => (joins.classroom?.groupActive() ? demonstrate(selection) : coach(selection)));
  }

  /** @param {Selection} selection */
  function markLearned(selection) {
    return operations.run(async () => {
      const [{ name }, request] = [setup.student, { ...wordsOf(selection), recordsOnly: true }];
      const id = operations.idFor(request);
      selection.noteMarks(await send('paper', { ...request, id, operationId: id }));
      toast(`已记录${name}的 ${request.wordIds.length} 个已学词`);
    });
  }

  /** @param {Selection} selection */
  function openQuick(selection) {
    const subject = subjectOf(selection);
    /** @type {CoachingQuickView['setMaster']} */
    const setMaster = (wordId, mastered) =>
      operations.run(async () =>
        selection.noteMarks(await send('master', masterRequest(subject, wordId, mastered))),
      );
    surfaces.openQuick({ ...subject, facts: selection.facts, setMaster });
  }

  /** @param {CoachingStudent[]} roster who has been called to the video lesson */
  async function launch(roster) {
    if (!isCurrent()) return;
    if (roster.length === 1 && roster[0].id !== setup.student.id) await switchTo(roster[0]);
    if (setup.selection?.selectedItems().length) await start(setup.selection);
    else toast('选好单词后点击开始带背');
  }

  /** @param {CoachingStudent} student */
  async function switchTo(student) {
    const picked = setup.selection ? wordsOf(setup.selection).wordIds : [];
    await setup.choose({ studentId: student.id });
    if (picked.length) setup.selection?.carryOver(picked);
    changed();
  }

  const screen = createSetupScreen({
    root: options.root,
    setup,
    operations,
    joins,
    changed,
    commands: {
      retry: () => setup.choose({}),
      history: () => joins.classroom?.history(),
      classroom: () => joins.classroom?.choose(setup.overview.students, launch),
    },
    selectionCommands: {
      start,
      paper: markLearned,
      quick: openQuick,
      print: (selection) =>
        surfaces.openExport({ ...subjectOf(selection), items: selection.selectedItems() }),
    },
  });
  setup.load();
  return { ...screen, setOverview: setup.setOverview };
}
