import { officialBookDisplayName } from '../lib/book-names.js';
import { wordStudyItemFromRow } from '../study/library/rows.js';
import { completionCard } from '../study/screen/completion.js';
import { feedbackOn } from '../study/session/study-state.js';
import { button } from '../ui/index.js';

const DETAILS_AHEAD = 3;

/**
 * Puts a coaching session on the study screen, and returns what shows its next step.
 * @param {App} app
 * @param {CoachingStudyView} view
 * @param {{ leave: () => unknown, ended: () => void }} hooks
 * @returns {() => void}
 */
export function lendStudyScreen(app, view, { leave, ended }) {
  const { student, book, actions } = view;
  const contentPool = poolOf(view);

  /** @type {StudyBorrower['answer']} */
  function answer(option, elapsedMs) {
    const { question } = view.context.state;
    if (view.saving || !question) return undefined;
    app.studyScreen.markChoice(question, feedbackOn(question, option, ''));
    return actions.answer(option.wordId, elapsedMs);
  }

  /** @type {StudyBorrower['progressFor']} */
  function progressFor({ contentId }) {
    const row = view.context.progress.find(({ word_id }) => word_id === contentId);
    return row && LumaquillLearningEngine.normalizeProgress(row);
  }

  const loan = app.study.borrow({
    route: 'word-coaching',
    title: `${student.name} · ${officialBookDisplayName(book.name)}`,
    answer,
    progressFor,
    detail: actions.detail,
    advance: () => actions.advance(Date.now() - (app.state.study.feedback?.lockedAt ?? Date.now())),
    master: ({ contentId }, mastered) => actions.master(contentId, mastered),
    isMastered: ({ contentId }) => view.context.masteredIds.includes(contentId),
    completion: () => completion(view),
    exit: leave,
    ended,
  });

  return () => {
    const { session, question, phase, feedback } = view.context.state;
    const shown = { question, phase, chosenOptionId: feedback?.optionId, previous: view.previous };
    loan.show({ ...shown, session: { ...session, contentPool } });
    const coming = session.queue.slice(session.cursor + 1, session.cursor + 1 + DETAILS_AHEAD);
    app.wordDetails.warmWordStudyDetails(
      contentPool.filter((item) => coming.some(({ contentId }) => contentId === item.contentId)),
    );
  };
}

/**
 * The book's items, and those of the session that this copy of the book lacks.
 * @param {CoachingStudyView} view
 * @returns {StudyItem[]}
 */
function poolOf({ items, book, context }) {
  const inBook = new Set(items.map(({ contentId }) => contentId));
  const others = context.items
    .filter(({ wordId }) => !inBook.has(wordId))
    .map(({ wordId, word, meaning }) => ({
      ...wordStudyItemFromRow({ word_id: wordId, lemma: word, raw_meaning: meaning }, 0, book),
      bookExam: book.metadata.exam_scope,
    }));
  return [...items, ...others];
}

/** @param {CoachingStudyView} view */
function completion({ student, group, context }) {
  const count = context.state.session.taskItemIds.length;
  return completionCard({
    title: '本次带背完成',
    lines: [
      group ? `小班课 · ${count} 词，演示不写入学习记录` : `${student.name} · ${count} 词，学习记录已保存`,
    ],
    actions: button('返回带背', { variant: 'primary', size: 'large', action: 'exit-study' }),
  });
}
