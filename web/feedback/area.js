import { listRow } from '../ui/index.js';
import { loadShownContext, readCurrentSnapshot } from './word-context.js';

/** @param {App} app */
export function installFeedback(app) {
  const { root, cloud, privateLibrary, fence, render, toast, getState, dispatch } = app;
  const common = { root, cloud, privateLibrary, fence, render, toast, getState };
  const feedback = LumaquillWordFeedbackController.create({
    ...common,
    getOwnerId: app.getOwnerId,
    showGuestLoginPrompt: app.showGuestLoginPrompt,
    getCurrentItem: app.study.currentItem,
    loadContext: (item) => loadShownContext(app, item),
  });
  const corrections = LumaquillWordCorrectionController.create({
    ...common,
    saveState: app.saveState,
    getProfile: app.getProfile,
    navigateTo: app.navigateTo,
    readCurrentSnapshot: (report) => readCurrentSnapshot(cloud, report),
  });

  app.studyScreen.moreRows.push(() =>
    listRow({ icon: 'flag', title: '纠错反馈', action: 'open-word-feedback' }),
  );
  app.screens.add('my-feedback', feedback.render);
  dispatch.click.add('word-feedback', feedback.handleClick);
  dispatch.submit.add('word-feedback', feedback.handleSubmit);
  app.screens.add('word-corrections', corrections.render);
  dispatch.click.add('word-corrections', corrections.handleClick);
  dispatch.submit.add('word-corrections', corrections.handleSubmit);

  app.on.navigating.add(({ from, to }) => {
    if (from === to) return;
    feedback.leaveRoute();
    corrections.reset();
  });
  app.on.accountReset.add(feedback.reset);
  app.on.accountReset.add(corrections.reset);
  app.feedback = feedback;
  app.corrections = corrections;
}
