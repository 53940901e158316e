import { installItemStudy } from '../detail/area.js';
import { installDistinction } from '../distinction/area.js';
import { createQuestions } from '../questions/questions.js';
import { installStudyControls } from '../screen/controls.js';
import { createStudyScreen } from '../screen/screen.js';
import { installStudySettings } from '../screen/settings-sheets.js';
import { installStartButtons } from '../screen/start-buttons.js';
import { createAnswering } from './answering.js';
import { createSessionContent } from './content.js';
import { createLoans } from './loans.js';
import { createPreviews } from './previews.js';
import { createSessions } from './sessions.js';
import { createStarter } from './start.js';
import { createSteps } from './steps.js';
import { createWarmups } from './warmups.js';

/** @param {App} app */
export function installStudySessions(app) {
  const engine = LumaquillLearningEngine;
  app.questions = createQuestions(app, engine);
  app.warmups = createWarmups(app);
  app.study = {
    ...createSessionContent(app),
    ...createSessions(app, engine),
    ...createStarter(app),
    ...createAnswering(app, engine),
    ...createSteps(app, engine),
    // In this order: a preview may lie over a loan, never the other way round.
    ...createPreviews(app, engine),
    ...createLoans(app),
    bookReview: null,
  };

  app.studyScreen = createStudyScreen(app, engine);
  app.screens.add('study', app.studyScreen.renderStudy, { contentClass: 'study-route-content' });
  installItemStudy(app);
  installDistinction(app);
  installStudyControls(app);
  installStudySettings(app);
  installStartButtons(app);
}
