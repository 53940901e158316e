import { randomEventId } from '../../lib/ids.js';
import { studyItemCacheKey } from '../../lib/items.js';
import { OPTION_GENERATOR_VERSION } from '../questions/study-question.js';
import { adoptReviewRound, beginReviewRound } from './review-round.js';
import { removeFromSession, resetQuestion, unansweredTail } from './study-state.js';

const STUDY_QUEUE_VERSION = 'v21-uncapped-study-queue-1';

/** @param {string} mode */
export const isDueMode = (mode) => mode === 'review' || mode === 'history';

/**
 * Builds the learner's session, and keeps it in line with their records.
 * @param {App} app
 * @param {typeof LumaquillLearningEngine} engine
 */
export function createSessions(app, engine) {
  const startedAt = Date.now();

  /**
   * Moves on with every download. It starts from the time, so that a stored session is checked once too.
   * @returns {number}
   */
  function revision() {
    return startedAt + (app.state.ui.studyProgressRefreshRevision ?? 0);
  }

  /**
   * Returns the current session if it still holds, else builds one.
   * @param {string} mode
   * @param {boolean} [force]
   * @param {readonly StudyItem[]} [items] in place of the mode's own queue
   * @param {import('./review-round.js').LiveTask} [task] when the caller has worked it out already
   * @returns {StudySession}
   */
  function ensureStudySession(mode, force = false, items, task) {
    const { study } = app.state;
    if (study.session && app.study.borrower()) return study.session;
    dropMasteredItems();
    if (study.session?.mode === 'book-review') dropPassedItems(study.session);

    const { session } = study;
    if (force || !session || !fits(session, mode) || !isUpToDate(session, task))
      return build(mode, items, task);
    // While an answer is on show the queue is not checked, so the check stays owed.
    if (!session.pendingAdvance)
      session.newValidationRevision = session.reviewValidationRevision = revision();
    if (session.optionGeneratorVersion !== OPTION_GENERATOR_VERSION) {
      const fresh = { preGeneratedQuestions: {}, previousDistractors: {} };
      Object.assign(session, fresh, { optionGeneratorVersion: OPTION_GENERATOR_VERSION });
    }
    if (mode === 'review' && session.reviewTaskTarget == null)
      adoptReviewRound(session, task ?? app.plan.reviewTaskMetrics());
    return session;
  }

  /**
   * Whether a session was built for this mode, book, day and history window.
   * @param {StudySession} session
   * @param {string} mode
   * @returns {boolean}
   */
  function fits(session, mode) {
    if (session.mode !== mode) return false;
    if (session.studyQueueVersion !== STUDY_QUEUE_VERSION && mode !== 'review') return false;
    if (isDueMode(mode) && session.reviewHistoryDays !== app.state.settings.reviewHistoryDays) return false;
    const context = app.book.currentStudyContextKey();
    if (mode !== 'book-review') return session.studyContextKey === context;
    const sameRound = session.bookReviewRoundId === app.study.bookReview?.roundId();
    return sameRound && withoutDay(session.studyContextKey) === withoutDay(context);
  }

  /**
   * @param {StudySession} session
   * @param {import('./review-round.js').LiveTask} [task]
   * @returns {boolean}
   */
  function isUpToDate(session, task) {
    const onScreen = app.state.route === 'study';
    if (session.mode === 'review') {
      const checked = onScreen && session.reviewValidationRevision === revision();
      return session.pendingAdvance || !reviewNeedsRefresh(session, checked, task);
    }
    if (session.mode !== 'new' || (onScreen && session.pendingAdvance)) return true;
    // A queue that has run out is checked again: a word marked as mastered has given its place to another.
    const checked =
      onScreen && session.newValidationRevision === revision() && engine.sessionRemaining(session) > 0;
    return checked || matchesTodaysItems(session);
  }

  /**
   * @param {StudySession} session
   * @param {boolean} checked nothing but this session has changed the records since the last check
   * @param {import('./review-round.js').LiveTask} [task]
   * @returns {boolean}
   */
  function reviewNeedsRefresh(session, checked, task) {
    if (checked) return false;
    const due = app.progress.allDueProgressEntries();
    const dueIdentities = new Set(due.map(({ identity }) => identity));
    const queued = new Set(unansweredTail(session).map(studyItemCacheKey));
    if ([...queued].some((identity) => !dueIdentities.has(identity))) return true;
    if (session.studyQueueVersion !== STUDY_QUEUE_VERSION && queued.size < dueIdentities.size) return true;
    const { reviewCompletedCount } = task ?? app.plan.reviewTaskMetrics(due);
    return reviewCompletedCount > (session.reviewTaskCompletedCount ?? Infinity);
  }

  /**
   * @param {StudySession} session
   * @returns {boolean}
   */
  function matchesTodaysItems(session) {
    const passes = new Map(
      app.plan
        .todayNewWords()
        .map((item) => [studyItemCacheKey(item), engine.nextIncompletePass(app.progress.progressFor(item))]),
    );
    const tail = unansweredTail(session);
    const asksNextPasses = tail.every((item) => passes.get(studyItemCacheKey(item)) === item.passNumber);
    return (
      asksNextPasses && (session.isSelection || new Set(tail.map(studyItemCacheKey)).size === passes.size)
    );
  }

  /**
   * @param {string} mode
   * @param {readonly StudyItem[]} [items]
   * @param {import('./review-round.js').LiveTask} [task]
   * @returns {StudySession}
   */
  function build(mode, items = queueFor(mode), task) {
    const { study, settings } = app.state;
    const contentPool = items.filter((item) => !app.marks.isManualMastered(item));
    const records = contentPool.map((item) => [studyItemCacheKey(item), app.progress.progressFor(item)]);
    /** @type {StudySession} */
    const session = {
      ...engine.createSession({
        // The backlog is scheduled like any review.
        mode: mode === 'history' ? 'review' : mode,
        items: contentPool,
        progressById: Object.fromEntries(records),
        uuid: randomEventId,
      }),
      mode,
      contentPool,
      studyDay: app.processedStudyDay(),
      studyContextKey: app.book.currentStudyContextKey(),
      reviewHistoryDays: settings.reviewHistoryDays,
      optionGeneratorVersion: OPTION_GENERATOR_VERSION,
      studyQueueVersion: STUDY_QUEUE_VERSION,
      newValidationRevision: revision(),
      reviewValidationRevision: revision(),
      preGeneratedQuestions: {},
      distinctionExcluded: {},
    };
    if (mode === 'book-review') session.bookReviewRoundId = app.study.bookReview?.roundId();
    if (mode === 'review')
      Object.assign(session, beginReviewRound(session, study.session, task ?? app.plan.reviewTaskMetrics()));

    Object.assign(study, { session, filter: mode, undo: null });
    resetQuestion(study);
    app.saveState();
    return session;
  }

  /**
   * @param {string} mode
   * @returns {StudyItem[]}
   */
  function queueFor(mode) {
    return mode === 'book-review'
      ? (app.study.bookReview?.openItems() ?? [])
      : app.plan.studyQueueForMode(mode);
  }

  /**
   * A borrowed screen and a preview are left alone; the learner's own session is cleaned when it returns.
   * @param {{ dropAnswered?: boolean }} [options]
   * @returns {void}
   */
  function dropMasteredItems(options) {
    const { study } = app.state;
    if (study.previewOnly || app.study.borrower() || app.learning.committing) return;
    removeFromSession(study, app.marks.isManualMastered, options);
  }

  /**
   * Items that the round has passed meanwhile, on another device or in an ordinary review.
   * @param {StudySession} session
   */
  function dropPassedItems(session) {
    const { bookReview } = app.study;
    const tail = unansweredTail(session);
    const open = tail.filter((item) => bookReview?.isOpen(item));
    if (open.length === tail.length) return;
    session.queue = [...session.queue.slice(0, -tail.length), ...open];
    if (!session.pendingAdvance && open[0] !== tail[0]) resetQuestion(app.state.study);
  }

  app.marks.masteryChanged.add(
    ({ mastered, advance }) => mastered && dropMasteredItems({ dropAnswered: advance }),
  );

  return {
    ensureStudySession,
    dropMasteredItems,
    /**
     * @param {string} mode
     * @returns {boolean} whether the current session has items left and can go on in this mode
     */
    canResume(mode) {
      const { session } = app.state.study;
      if (!session || !engine.sessionRemaining(session) || !fits(session, mode)) return false;
      return mode !== 'review' || session.pendingAdvance || !reviewNeedsRefresh(session, false);
    },
    progressRevision: revision,
  };
}

/** @param {string} [contextKey] its last part is the study day */
function withoutDay(contextKey = '[]') {
  return JSON.stringify(JSON.parse(contextKey).slice(0, -1));
}
