/** A day half done, with every part of the home page showing. */
export const BUSY_DAY = {
  book: { learned: 420, total: 4974, mastered: 128, due: 36, percent: 8 },
  task: {
    newCount: 12,
    target: 30,
    newLabel: '新词',
    reviewCompletedCount: 20,
    reviewTarget: 56,
    due: 36,
    dueToday: 28,
    overdue: 8,
    remainingNew: 18,
    pendingNewCount: 18,
    percent: 37,
    complete: false,
    bookComplete: false,
  },
  weakCount: 14,
  backlogCount: 9,
  taskTeacher: { display_name: '林', role: 'teacher' },
  bookTitle: '雅思词汇',
  badge: '雅思',
  books: [],
  phraseBooks: [],
};

/**
 * Paints the home page from fixed figures, whatever has been studied.
 * @param {import('../support/app.js').App} app
 */
export function showFigures(app, figures = BUSY_DAY) {
  return app.page.evaluate((live) => {
    LumaquillApp.home.provider = { figures: () => live, unavailableNotice: () => '' };
    LumaquillApp.render();
  }, figures);
}
