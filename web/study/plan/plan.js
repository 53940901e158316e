import { withinStudyDay } from '../../lib/dates.js';
import { allocateNewItems, completedCarryOvers } from './allocation.js';
import { dayLists, identitiesOf, reviewedOn } from './day-lists.js';
import { createTargets } from './targets.js';

/** @import { ProgressEntry } from '../records/progress-store.js' */

/**
 * What the study day asks of the learner, and how much of it is done.
 * @param {App} app
 * @param {typeof LumaquillLearningEngine} engine
 * @param {Pick<typeof LumaquillDailySyncState, 'ensureRecord'>} days
 */
export function createPlan(app, engine, { ensureRecord }) {
  const targets = createTargets(app);

  /**
   * The day's record, made if it is missing. Take it from here before changing a counter.
   * @param {string} [day]
   * @returns {SyncedDay}
   */
  function dailyRecord(day = app.processedStudyDay()) {
    const { activity, pendingSync } = app.state;
    return (activity[day] = ensureRecord(activity[day], pendingSync.daily[day]));
  }

  /** @returns {'word' | 'phrase' | 'own'} */
  function bookKind() {
    return app.book.ownBook() ? 'own' : app.state.library.contentType;
  }

  /**
   * @param {string} day
   * @returns {ProgressEntry[]}
   */
  function firstStudiedEntries(day) {
    return dayEntries(day).firstStudied;
  }

  /**
   * The items first studied on a day and those reviewed on it, from one walk through a long history.
   * @param {string} day
   */
  function dayEntries(day) {
    const onDay = withinStudyDay(day);
    /** @param {ProgressRecord} record */
    const isFirstStudied = (record) => onDay(record.firstStudied);
    const isReviewed = reviewedOn(engine, day);
    const entries = app.progress.entries((record) => isFirstStudied(record) || isReviewed(record));
    return {
      firstStudied: entries.filter(({ record }) => isFirstStudied(record)),
      reviewed: entries.filter(({ record }) => isReviewed(record)),
    };
  }

  /**
   * Items first studied on a day that count toward the current book's target.
   * @param {string} [day]
   * @param {readonly ProgressEntry[]} [entries]
   * @returns {number}
   */
  function progressNewCountForStudyDay(day = app.processedStudyDay(), entries = firstStudiedEntries(day)) {
    // Only a store that has everything from the server may overrule the day's own lists.
    if (day === app.processedStudyDay() && app.learning.isHydrated() && app.state.ui.lastFullSyncAt) {
      const { words, phrases } = dayLists(entries);
      const lists = {
        newWordIds: words,
        newPhraseIds: phrases,
        newLearned: words.length,
        newPhrases: phrases.length,
      };
      Object.assign(dailyRecord(day), lists);
    }
    if (targets.activeAssignment())
      return entries.filter(({ identity }) => app.book.itemByIdentity(identity)).length;
    const kind = bookKind();
    return entries.filter(({ contentType }) => kind === 'own' || contentType === kind).length;
  }

  /**
   * @param {DailyRecord} daily
   * @param {number} progressCount
   * @returns {number}
   */
  function dailyNewCount(daily, progressCount) {
    if (targets.activeAssignment()) return progressCount;
    return { own: daily.newLearned + daily.newPhrases, phrase: daily.newPhrases, word: daily.newLearned }[
      bookKind()
    ];
  }

  /**
   * Rebuilds the day's review lists, and returns how many items were reviewed.
   * @param {string} [day]
   * @param {DailyRecord} [daily]
   * @returns {number}
   */
  function reconcileDailyReviewFromProgress(day = app.processedStudyDay(), daily = dailyRecord(day)) {
    const entries = app.progress.entries(reviewedOn(engine, day));
    if (entries.length || day === app.processedStudyDay()) {
      const { words, phrases } = dayLists(entries);
      const counts = { reviewActions: words.length, phraseReviewActions: phrases.length };
      Object.assign(daily, counts, { reviewWordIds: words, reviewPhraseIds: phrases });
    }
    return entries.length;
  }

  /**
   * @param {DailyRecord} [daily]
   * @param {string} [day]
   * @returns {number}
   */
  function dailyReviewCount(daily = dailyRecord(), day = app.processedStudyDay()) {
    return reviewCountOf(app.progress.entries(reviewedOn(engine, day)), daily);
  }

  /**
   * @param {readonly ProgressEntry[]} reviewed the day's reviewed records
   * @param {DailyRecord} daily
   */
  function reviewCountOf(reviewed, daily) {
    return reviewed.length || daily.reviewActions + daily.phraseReviewActions;
  }

  /** @param {number} [progressCount] */
  function startedCount(progressCount = progressNewCountForStudyDay()) {
    return Math.max(progressCount, dailyNewCount(dailyRecord(), progressCount));
  }

  /**
   * Whether the book may still offer the item for initial learning.
   * @param {StudyItem} item
   * @returns {boolean}
   */
  function isCandidate(item) {
    return !app.marks.isManualMastered(item) && isCandidateRecord(app.progress.progressFor(item));
  }

  /**
   * The same for an item that is not marked as mastered by hand.
   * @param {ProgressRecord | null} record its progress
   */
  function isCandidateRecord(record) {
    if (!record || !app.state.settings.excludeMastered) return true;
    if (record.actualReviewedAt) return false;
    return record.firstStudied ? !engine.day0Passed(record) : !record.lastReviewed;
  }

  /**
   * @param {number} [started] the day's started count; by default from the records
   * @returns {import('./allocation.js').AllocationInput & { reviewed: ProgressEntry[] }}
   */
  function allocationInput(started) {
    const day = app.processedStudyDay();
    const { firstStudied, reviewed } = dayEntries(day);
    started ??= startedCount(progressNewCountForStudyDay(day, firstStudied));
    const daily = dailyRecord(day);
    const kind = bookKind();
    const forPhrases = kind === 'phrase';
    const underAssignment = Boolean(targets.activeAssignment());
    /** @param {string} identity */
    const itemOf = (identity) => app.book.itemByIdentity(identity) ?? itemNamed(identity);
    return {
      engine,
      day,
      started,
      target: targets.todayTarget(started),
      candidates: app.book.words().filter(isCandidate),
      isInBook: (identity) => Boolean(app.book.itemByIdentity(identity)),
      recordOf: (identity) => app.progress.progressFor(itemOf(identity)),
      isMastered: (identity) => app.marks.isManualMastered(itemOf(identity)),
      mayHoldSlot: (identity) =>
        !underAssignment && (kind === 'own' || identity.startsWith('phrase:') === forPhrases),
      stored: forPhrases
        ? identitiesOf(daily.newQueuePhraseIds, 'phrase')
        : identitiesOf(daily.newQueueWordIds, 'word'),
      storedScope: forPhrases ? daily.newQueuePhraseScope : daily.newQueueWordScope,
      scope: allocationScope(),
      startedToday: [
        ...firstStudied.map(({ identity }) => identity),
        ...identitiesOf(daily.newWordIds, 'word'),
        ...identitiesOf(daily.newPhraseIds, 'phrase'),
      ],
      reviewedToday: reviewed.map(({ identity }) => identity),
      reviewed,
    };
  }

  /** @returns {string} */
  function allocationScope() {
    const own = app.book.ownBook();
    return JSON.stringify(
      own
        ? ['private', own.wordbookId, own.revisionId, own.assignment?.id ?? null]
        : ['official', app.state.library.contentType, app.book.currentBookCode()],
    );
  }

  /** @param {import('./allocation.js').AllocationInput} input */
  function allocate(input) {
    const { allocation, items } = allocateNewItems(input);
    const changed = input.storedScope !== input.scope || allocation.join() !== input.stored.join();
    // Before the book has loaded there is nothing to choose from, and the stored choice must survive.
    if (changed && app.book.words().length) {
      const daily = dailyRecord(input.day);
      if (bookKind() === 'phrase')
        Object.assign(daily, { newQueuePhraseIds: allocation, newQueuePhraseScope: input.scope });
      else Object.assign(daily, { newQueueWordIds: allocation, newQueueWordScope: input.scope });
      app.learning.persistNativeDailyActivity([input.day]);
      app.saveState();
    }
    return items;
  }

  /**
   * Today's new items that are still to learn, in allocation order.
   * @param {number} [progressCount]
   * @returns {StudyItem[]}
   */
  function todayNewWords(progressCount) {
    return allocate(allocationInput(progressCount === undefined ? undefined : startedCount(progressCount)));
  }

  /** How far the learner is through the current book. */
  function bookMetrics(dueEntries = app.progress.allDueProgressEntries()) {
    const words = app.book.words();
    let [learned, mastered] = [0, 0];
    // A whole book is walked on every home page: each item's record and mark are looked up once.
    for (const item of words) {
      const record = app.progress.progressFor(item);
      const marked = app.marks.isManualMastered(item);
      if (marked || !isCandidateRecord(record) || engine.day0Passed(record)) learned += 1;
      if (marked || (record && engine.deriveMasteryStage(record) === 'mastered')) mastered += 1;
    }
    const total = words.length;
    const due = dueEntries.filter(({ identity }) => app.book.itemByIdentity(identity)).length;
    return {
      total,
      learned,
      mastered,
      due,
      percent: percentOf(learned, total),
      complete: total > 0 && learned === total,
    };
  }

  /** The day's task, for the home page, a review round's denominator and the completion screens. */
  function todayTaskMetrics(
    dueEntries = app.progress.allDueProgressEntries(),
    book = bookMetrics(dueEntries),
  ) {
    const input = allocationInput();
    const { day, target } = input;
    const pendingNewQueue = allocate(input).length;
    const carriedOver = completedCarryOvers(input).filter(
      (identity) => !input.startedToday.includes(identity),
    );
    const newCount = Math.min(target, input.started + carriedOver.length);

    const due = dueEntries.length;
    const dueToday = dueEntries.filter(({ record }) => engine.reviewDueStudyDay(record) === day).length;
    const { reviewedCount, reviewCompletedCount, reviewTarget } = reviewRound(
      dueEntries,
      input.reviewed,
      day,
    );

    const requiredNew = book.complete ? newCount : target;
    const complete = newCount >= requiredNew && due === 0 && (book.complete || pendingNewQueue === 0);
    return {
      daily: dailyRecord(day),
      target,
      newCount,
      newLabel: bookKind() === 'phrase' ? '新词组' : '新词',
      remainingNew: requiredNew - newCount,
      pendingNewQueue,
      due,
      dueToday,
      overdue: due - dueToday,
      reviewedCount,
      reviewTarget,
      reviewCompletedCount,
      percent: complete
        ? 100
        : Math.min(99, percentOf(newCount + reviewCompletedCount, requiredNew + reviewTarget)),
      complete,
      bookComplete: book.complete,
    };
  }

  /**
   * The day's review round alone: what a review session needs, without the day's new items.
   * @param {readonly ProgressEntry[]} [dueEntries]
   */
  function reviewTaskMetrics(dueEntries = app.progress.allDueProgressEntries()) {
    const day = app.processedStudyDay();
    return reviewRound(dueEntries, app.progress.entries(reviewedOn(engine, day)), day);
  }

  /**
   * What a review session starts from, from one walk through the records: what is due, and for the recent
   * ones the day's review round.
   * @param {boolean} [backlog] the due records from before the review history window instead
   * @returns {{ due: ProgressEntry[], task?: ReturnType<typeof reviewRound> }}
   */
  function reviewStart(backlog = false) {
    const day = app.processedStudyDay();
    const { recent, backlog: older, also } = app.progress.dueProgressEntries(day, reviewedOn(engine, day));
    return backlog ? { due: older } : { due: recent, task: reviewRound(recent, also, day) };
  }

  /**
   * @param {readonly ProgressEntry[]} dueEntries
   * @param {readonly ProgressEntry[]} reviewed the records reviewed on the day
   * @param {string} day
   */
  function reviewRound(dueEntries, reviewed, day) {
    const today = withinStudyDay(day);
    const reviewedCount = reviewCountOf(reviewed, dailyRecord(day));
    // A failed review is both done once and still due. It counts once.
    const reviewedAndDue = dueEntries.filter(
      ({ record }) => today(record.lastAttemptAt) || today(record.lastReviewed),
    );
    const reviewCompletedCount = reviewedCount - Math.min(reviewedCount, reviewedAndDue.length);
    return { reviewedCount, reviewCompletedCount, reviewTarget: reviewCompletedCount + dueEntries.length };
  }

  /**
   * The items that a session of this mode is built from.
   * @param {string} mode
   * @param {readonly ProgressEntry[]} [due] for `review` and `history`, their due records if known
   * @returns {StudyItem[]}
   */
  function studyQueueForMode(mode, due) {
    const { progress, studyItems } = app;
    if (mode === 'new') return todayNewWords();
    if (mode === 'review')
      return studyItems.studyItemsForProgressEntries(due ?? progress.allDueProgressEntries());
    if (mode === 'history')
      return studyItems.studyItemsForProgressEntries(due ?? progress.historicalDueProgressEntries());
    if (mode === 'weak') return weakWords();
    return app.book
      .words()
      .filter((item) => !progress.progressFor(item)?.day0Pass1Completed && !app.marks.isManualMastered(item));
  }

  /** @returns {StudyItem[]} The weak list, without entries whose content is not loaded. */
  function weakWords() {
    return app.studyItems.studyItemsForProgressEntries(app.progress.allWeakProgressEntries());
  }

  return {
    ...targets,
    dailyRecord,
    progressNewCountForStudyDay,
    dailyNewCount,
    reconcileDailyReviewFromProgress,
    dailyReviewCount,
    todayNewWords,
    bookMetrics,
    todayTaskMetrics,
    reviewTaskMetrics,
    reviewStart,
    studyQueueForMode,
    weakWords,
    todayCounts: () => ({ newCount: startedCount(), reviewedCount: dailyReviewCount() }),
    recommendedStudyMode: () => (app.progress.globalDueCount() ? 'review' : 'new'),
  };
}

/** @param {string} identity */
function itemNamed(identity) {
  const colon = identity.indexOf(':');
  return { contentType: identity.slice(0, colon), contentId: identity.slice(colon + 1) };
}

/**
 * @param {number} part
 * @param {number} whole
 */
function percentOf(part, whole) {
  return whole ? Math.round((part / whole) * 100) : 0;
}
