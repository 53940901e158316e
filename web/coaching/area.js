import { delegate } from '../lib/delegate.js';
import { warn } from '../lib/errors.js';
import { canManageTeacherContent } from '../lib/roles.js';
import { meaningChips } from './meaning-chips.js';
import { createSurfaces } from './surfaces.js';

/** @param {App} app */
export function installCoaching(app) {
  const {
    root,
    cloud,
    fence,
    getState,
    saveState,
    getOwnerId,
    getProfile,
    getSessionIdentity,
    render,
    toast,
  } = app;
  /** @type {CoachingJoins} */
  const joins = {};
  const surfaces = createSurfaces(app, joins);
  const controller = LumaquillWordCoachingController.create({
    root,
    cloud,
    fence,
    getState,
    saveState,
    getOwnerId,
    getProfile,
    getSessionIdentity,
    render,
    toast,
    createModel: LumaquillWordCoaching.create,
    engine: LumaquillLearningEngine,
    surfaces,
    joins,
    recorded(studentId) {
      app.studentDetail.invalidate(studentId);
      app.reports.clear(studentId);
      app.people.clear();
    },
  });
  app.coaching = { ...controller, joins, current };

  /** @type {App['coaching']['current']} */
  function current() {
    const [view, item] = [surfaces.studyView(), app.study.currentItem()];
    if (!view || !item) return null;
    return {
      group: view.group,
      studentId: view.student.id,
      wordId: item.contentId,
      phase: app.state.study.phase,
    };
  }

  /** Coaching lasts as long as one of its screens is on show, to someone who may coach. */
  function reconcile() {
    const isHere = app.state.route === 'word-coaching' || surfaces.isShowing() || surfaces.isPreviewing();
    if (!canManageTeacherContent(getProfile())) {
      if (surfaces.isShowing()) app.state.route = 'home';
      controller.reset();
    } else if (!isHere) {
      controller.reset();
    } else if (!surfaces.isPreviewing()) {
      surfaces.close(app.state.route);
    }
  }

  app.screens.add('word-coaching', controller.render, { refresh: controller.isUpToDate });
  app.on.beforeRender.add(reconcile);
  app.on.accountReset.add(() => controller.reset({ clearCache: true }));
  app.on.preload.add(controller.preload);
  app.on.profileStored.add(() => controller.preload().catch(warn('Word coaching preload failed')));
  app.navigation.back.add('coaching', controller.handleBack);

  const { click, change, input, submit } = app.dispatch;
  click.add('coaching-retry', controller.handleRetry);
  click.add('coaching', controller.handleClick);
  change.add('coaching', controller.handleChange);
  input.add('coaching', controller.handleInput);
  submit.add('coaching', controller.handleSubmit);

  app.itemStudyJoins.senseMarkup = () => (surfaces.studyView() ? meaningChips : undefined);
  click.add(
    'coaching',
    delegate({
      '[data-coaching-meaning]': ({ dataset }) => app.lookup.open(dataset.coachingMeaning, { quiet: true }),
    }),
  );
}
