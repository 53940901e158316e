import { Signal } from '../../app/hooks.js';
import { yieldStudyFeedbackFrame } from '../../app/background.js';
import { createRequestCounter, delay } from '../../lib/async.js';
import { warn } from '../../lib/errors.js';
import { studyItemCacheKey } from '../../lib/items.js';
import { isDueMode } from './sessions.js';
import { unansweredTail } from './study-state.js';

/** @import { ProgressEntry } from '../records/progress-store.js' */

/** Better distractors are worth a short wait, but no longer one. */
const REFERENCE_WAIT_MS = 1500;
/** A question needs the answer and one other option. */
const MIN_ITEMS_FOR_A_QUESTION = 2;

/**
 * Prepares a session and opens the study screen on it.
 * @param {App} app
 */
export function createStarter(app) {
  const starts = createRequestCounter();
  /** @type {Signal<[mode: string]>} */
  const starting = new Signal();

  /**
   * Resolves with whether the study screen was opened.
   * @param {string} mode `new`, `review`, `history`, `weak`, `quick` or `book-review`
   * @param {readonly StudyItem[]} [items] in place of the mode's own queue
   * @param {() => boolean} [stillWanted]
   * @returns {Promise<boolean>}
   */
  async function beginStudySession(mode, items, stillWanted = () => true) {
    if (!app.getOwnerId()) {
      app.showGuestLoginPrompt();
      return false;
    }
    if (!items && (mode === 'book-review' || (mode === 'new' && app.plan.bookMetrics().complete))) {
      if (!app.study.bookReview) throw new Error('全书复习暂不可用');
      await app.study.bookReview.start();
      return app.state.route === 'study';
    }

    app.study.closePreviews();
    app.study.endLoan();
    app.studyDay.processCurrentStudyDay();
    app.study.dropMasteredItems();
    const [isLatest, sameAccount] = [starts.begin(), app.fence()];
    const isCurrent = () => isLatest() && sameAccount() && stillWanted();
    const referenceData = app.questions.loadReferenceData();
    starting.emit(mode);

    const resuming =
      app.study.canResume(mode) && (!items || (mode === 'book-review' && areStillQueued(items)));
    // One walk through the records serves the warm-up and the session, unless a download comes between.
    const revision = app.study.progressRevision();
    const takeDue = () =>
      items || resuming || !isDueMode(mode) ? undefined : app.plan.reviewStart(mode === 'history');
    let due = takeDue();
    if (!items && (!resuming || isDueMode(mode))) await warmUp(mode, due?.due);
    const asksWords =
      (items ?? app.book.words()).some(({ contentType }) => contentType === 'word') || mode !== 'new';
    if (asksWords && mode !== 'book-review') await Promise.race([referenceData, delay(REFERENCE_WAIT_MS)]);
    if (!isCurrent()) return false;

    if (due && revision !== app.study.progressRevision()) due = takeDue();
    const queue = items ?? (resuming ? undefined : availableItems(mode, due?.due));
    if (queue === null) return false;
    await open(mode, !resuming, queue, due?.task);
    return true;
  }

  /** @param {readonly StudyItem[]} items */
  function areStillQueued(items) {
    const { session } = app.state.study;
    const queued = new Set(session ? unansweredTail(session).map(studyItemCacheKey) : []);
    return items.every((item) => queued.has(studyItemCacheKey(item)));
  }

  /**
   * When this fails or takes too long, the session starts with what is at hand.
   * @param {string} mode
   * @param {ProgressEntry[]} [due] what is due, for a review or backlog session, if just taken
   */
  async function warmUp(mode, due) {
    const { startStudyWarmup, waitForStudyWarmup } = app.warmups;
    const revision = app.study.progressRevision();
    await waitForStudyWarmup(startStudyWarmup(mode, due)).catch(warn('Study warm-up failed'));
    if (isDueMode(mode) && revision !== app.study.progressRevision())
      await waitForStudyWarmup(startStudyWarmup(mode)).catch(warn('Study warm-up failed'));
  }

  /**
   * The mode's items that can be asked now. Null, after saying why, when there should be some and are none.
   * @param {string} mode
   * @param {ProgressEntry[]} [dueEntries] what is due, for a review or backlog session
   * @returns {StudyItem[] | null}
   */
  function availableItems(mode, dueEntries = dueEntriesOf(mode)) {
    const items = app.plan.studyQueueForMode(mode, dueEntries);
    if (mode === 'weak' && !items.length && app.progress.allWeakProgressEntries().length) {
      app.toast('错词内容尚未缓存，请联网后重试');
      return null;
    }
    if (!dueEntries) return items;

    const askable = withOptions(items);
    const due = dueEntries.length;
    if (due && !askable.length) {
      app.toast(`${mode === 'history' ? '历史积压' : '到期'}内容尚未缓存，请联网后重试`);
      return null;
    }
    if (askable.length < due) app.toast(`${due - askable.length} 个到期项缺少离线出题内容，联网后可继续`);
    return askable;
  }

  /**
   * What is due for a review or backlog session; nothing for other modes.
   * @param {string} mode
   */
  function dueEntriesOf(mode) {
    if (!isDueMode(mode)) return undefined;
    const { allDueProgressEntries, historicalDueProgressEntries } = app.progress;
    return mode === 'history' ? historicalDueProgressEntries() : allDueProgressEntries();
  }

  /** @param {readonly StudyItem[]} items */
  function withOptions(items) {
    /** @param {ContentType} type */
    const count = (type) => app.studyItems.loadedItems(type).length;
    const available = {
      word: count('word'),
      phrase: count('phrase'),
      unmatched: count('unmatched') + count('word'),
    };
    return items.filter(({ contentType }) => available[contentType] >= MIN_ITEMS_FOR_A_QUESTION);
  }

  /**
   * @param {string} mode
   * @param {boolean} rebuild
   * @param {readonly StudyItem[]} [items]
   * @param {import('./review-round.js').LiveTask} [task] the day's review round, if already known
   */
  async function open(mode, rebuild, items, task) {
    const { study, route } = app.state;
    if (route !== 'study') study.originRoute = route;
    // A whole book is slow to store, so that waits until its first question is on show.
    study.deferRuntimeSave = mode === 'book-review';
    try {
      const session = app.study.ensureStudySession(mode, rebuild, items, task);
      app.questions.personal.warmPersonalizedDistractorContext(session.contentPool ?? []);
      if (study.phase === 'QUESTION') study.questionStartedAt = Date.now();
      app.navigateTo('study');
      if (study.deferRuntimeSave) await yieldStudyFeedbackFrame();
    } finally {
      delete study.deferRuntimeSave;
    }
    if (mode === 'book-review') app.saveState();
  }

  app.on.navigating.add(({ from, to }) => from !== to && starts.invalidate());
  app.on.studyDayChanged.add(starts.invalidate);

  return { starting, beginStudySession };
}
