import { randomEventId } from '../../lib/ids.js';
import { deepClone } from '../../lib/values.js';
import { refreshOwnItems } from './content.js';
import { resetQuestion } from './study-state.js';

/**
 * @typedef {object} PreviewOptions
 * @property {boolean} [fromLookup] the next hit of the same lookup replaces this preview instead of covering it
 * @property {() => void} [reopen] reopens whatever the preview was opened from
 *
 * @typedef {PreviewOptions & {
 *   id: string, route: string, studentId: string | null, scrollY: number, study: StudyState, isCurrent: () => boolean
 * }} Frame What a preview returns to.
 */

const MAX_REMEMBERED_FRAMES = 160;

/**
 * One item's detail page, read-only, over whatever the learner was doing.
 * @param {App} app
 * @param {typeof LumaquillLearningEngine} engine
 */
export function createPreviews(app, engine) {
  /** @type {Frame[]} One for each open preview, oldest first. */
  let frames = [];
  /** @type {Map<string, Frame>} Closed ones too, since Forward may open them again. */
  const remembered = new Map();

  /**
   * @param {StudyItem} item
   * @param {string} [originRoute]
   * @param {PreviewOptions} [options]
   * @returns {void}
   */
  function openQuickStudy(item, originRoute = app.state.route, options = {}) {
    // A guest may look at a word; studying it needs an account.
    if (!app.getOwnerId() && !app.isGuestMode()) {
      app.showGuestLoginPrompt();
      return;
    }
    if (app.learning.committing) return;
    if (!(options.fromLookup && frames.at(-1)?.fromLookup)) pushFrame(originRoute, options);

    const session = engine.createSession({ mode: 'quick-preview', items: [item], uuid: randomEventId });
    app.state.study = {
      ...app.state.study,
      session: { ...session, contentPool: [item] },
      phase: 'ITEM_STUDY',
      previewOnly: true,
      question: null,
      feedback: null,
      undo: null,
      originRoute,
      detailViewedAt: Date.now(),
    };
    app.navigateTo('study');
  }

  /**
   * @param {string} originRoute
   * @param {PreviewOptions} options
   */
  function pushFrame(originRoute, options) {
    const { study, ui, route } = app.state;
    const frame = {
      ...options,
      id: randomEventId(),
      route: route === 'study' ? route : originRoute,
      studentId: ui.studentId,
      scrollY: window.scrollY,
      study,
      isCurrent: app.fence(),
    };
    frames.push(frame);
    remembered.set(frame.id, frame);
    for (const old of remembered.values()) {
      if (remembered.size <= MAX_REMEMBERED_FRAMES) break;
      if (!frames.includes(old)) remembered.delete(old.id);
    }
  }

  /** @returns {void} */
  function leaveStudyPreview() {
    const frame = frames.pop();
    if (!frame?.isCurrent()) {
      const { originRoute } = app.state.study;
      clear();
      app.navigateTo(originRoute === 'study' ? 'home' : originRoute, { recordParent: false });
      return;
    }
    returnTo(frame);
    app.state.ui.studentId = frame.studentId;
    app.navigateTo(frame.route, { recordParent: false });
    window.scrollTo(0, frame.scrollY);
    frame.reopen?.();
  }

  /** @returns {void} Puts back what the first preview covered, without going anywhere. */
  function closePreviews() {
    const [first] = frames.splice(0);
    if (first?.isCurrent()) returnTo(first);
    else if (app.state.study.previewOnly) clear();
  }

  /** @param {Frame} frame */
  function returnTo(frame) {
    app.state.study = frame.study;
    if (frames.length || app.study.borrower()) return;
    app.studyDay.processCurrentStudyDay();
    app.studyDay.scheduleStudyDayBoundaryRefresh();
    app.study.dropMasteredItems();
  }

  function clear() {
    frames = [];
    Object.assign(app.state.study, { session: null, previewOnly: false });
    resetQuestion(app.state.study);
  }

  /** @returns {boolean} */
  function isShowing() {
    return app.state.route === 'study' && app.state.study.previewOnly;
  }

  app.history.setPreviews({
    capture: () => ({
      studyPreview: isShowing() ? deepClone(app.state.study) : null,
      lookupPreview: Boolean(frames.at(-1)?.fromLookup),
      previewFrames: frames.map(({ id }) => id),
    }),
    canRestore: ({ previewFrames }) => previewFrames.every((id) => remembered.get(id)?.isCurrent()),
    restore({ studyPreview, previewFrames }) {
      // The learner may have studied since: the first frame returns to how things are now.
      const beneath = frames[0]?.study ?? app.state.study;
      frames = previewFrames.flatMap((id) => remembered.get(id) ?? []);
      if (frames.length) frames[0].study = beneath;
      app.state.study = deepClone(studyPreview ?? beneath);
    },
  });
  app.navigation.back.add('study-preview', () => {
    if (!isShowing()) return false;
    leaveStudyPreview();
    return true;
  });
  app.studyDay.postponed.add(isShowing);
  app.studyItems.cached.add((arrived) =>
    frames.forEach(({ study }) => refreshOwnItems(study, arrived, false)),
  );
  app.on.navigating.add(({ to }) => to !== 'study' && closePreviews());
  app.on.storing.add(
    (draft) => frames.length && Object.assign(draft, { study: frames[0].study, route: frames[0].route }),
  );
  app.on.accountReset.add(() => {
    frames = [];
    remembered.clear();
  });

  return {
    openQuickStudy,
    leaveStudyPreview,
    closePreviews,
    /** @returns {boolean} */
    isLookupPreview: () => isShowing() && Boolean(frames.at(-1)?.fromLookup),
  };
}
