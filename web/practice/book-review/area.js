import { createRequestCounter } from '../../lib/async.js';
import { whileBusy } from '../../lib/busy.js';
import { isOffline } from '../../lib/connectivity.js';
import { delegate } from '../../lib/delegate.js';
import { errorDetails, errorMessage, warn } from '../../lib/errors.js';
import { randomEventId } from '../../lib/ids.js';
import { completionCard } from '../../study/screen/completion.js';
import { button } from '../../ui/index.js';

/** @typedef {ReturnType<typeof LumaquillBookReview.create>} Review */

const NOT_FOUND = 404;

/** @param {App} app */
export function installBookReview(app) {
  const starts = createRequestCounter();
  const review = LumaquillBookReview.create({
    ...app,
    scope: () => scopeOf(app),
    isManualMastered: (identity) => {
      const [contentType, contentId] = identity.split(/:(.*)/);
      return app.marks.isManualMastered({ contentType, contentId });
    },
    uuid: randomEventId,
    persist: app.learning.persistBookReviewRuntime,
    isOffline,
  });
  const openItems = () => review.items(app.book.words());

  /** @returns {Promise<void>} */
  async function beginBookReviewStudy(restart = false) {
    if (!app.getOwnerId()) return app.showGuestLoginPrompt();
    app.studyDay.processCurrentStudyDay();
    if (!app.plan.bookMetrics().complete) return app.toast('请先完成当前词书的新学');

    const [isLatest, isSameAccount, scope] = [starts.begin(), app.fence(), scopeOf(app)];
    const isCurrent = () => isLatest() && isSameAccount() && scope === scopeOf(app);
    try {
      await app.learning.hydrateLocalLearningState();
      const round =
        isCurrent() && (await review.load(app.book.words(), app.book.currentBookTitle(), restart));
      if (round && isCurrent()) await app.study.beginStudySession('book-review', openItems(), isSameAccount);
    } catch (error) {
      if (!isCurrent()) return;
      const isMissing = errorDetails(error).status === NOT_FOUND;
      app.toast(isMissing ? '全书复习暂不可用' : errorMessage(error, '全书复习读取失败，请重试'));
    }
  }

  app.study.bookReview = {
    start: () => beginBookReviewStudy(),
    roundId: () => review.get()?.id ?? null,
    openItems,
    isOpen: review.isOpen,
    answer: review.answer,
    progress: () => review.metrics(),
    completion: () => completion(review),
  };
  app.dispatch.click.add(
    'study',
    delegate({
      '[data-action="restart-book-review"]': (control) =>
        whileBusy(control, '正在准备…', () => beginBookReviewStudy(true)),
    }),
  );
  app.on.navigating.add(({ from, to }) => from !== to && starts.invalidate());
  followLearning(app, review);
  keepInStep(app, review);
}

/** @param {App} app */
function scopeOf({ book, state }) {
  const own = book.ownBook();
  if (own) return `user:${own.wordbookId}:${own.revisionId}`;
  return `${state.library.contentType}:${book.currentBook()?.id ?? book.selectedCode()}`;
}

/** @param {Review} review */
function completion(review) {
  const { total, completed, complete } = review.metrics();
  const look = /** @type {const} */ ({ variant: 'primary', size: 'large' });
  const home = button('回到首页', { size: 'large', route: 'home' });
  if (complete && !total) return completionCard({ title: '没有需要复习的词', actions: home });
  const next = complete
    ? button('再复习一轮', { ...look, action: 'restart-book-review' })
    : button('继续全书复习', { ...look, attrs: { 'data-start-study': 'book-review' } });
  return completionCard({
    title: complete ? '全书复习完成' : '继续全书复习',
    icon: complete ? 'trophy' : 'repeat',
    lines: [`本轮通过 ${completed} / ${total}`],
    actions: [next, home],
  });
}

/**
 * @param {App} app
 * @param {Review} review
 */
function followLearning(app, review) {
  app.study.answered.add((event) => review.observeNormal(event));
  app.marks.masteryChanged.add(({ item, mastered }) => review.setMastered(item, mastered));
  app.on.learningHydrated.add(review.recover);
  app.on.storing.add((draft) => (draft.bookReview = review.storedForm(draft.bookReview)));
  app.on.accountReset.add(review.reset);
}

/**
 * @param {App} app
 * @param {Review} review
 */
function keepInStep(app, review) {
  /** @param {{ unlessRecent?: boolean }} [options] */
  async function refresh(options) {
    const changed = await review.refresh(undefined, options).catch(warn('Whole-book round not refreshed'));
    // Painting the study screen takes out of its session what has passed elsewhere.
    if (changed && app.state.route === 'study' && app.state.study.filter === 'book-review') app.render();
  }

  app.sync.otherChangesPending.add(review.hasPending);
  app.sync.afterUpload.add('book-review', async (run) => {
    await run.after(review.flush());
    // An upload follows nearly every answer, and a round is a whole book to read.
    await refresh({ unlessRecent: true });
  });
  app.sync.merged.add(() => refresh());
  app.sync.historyReset.add(review.reset);
}
