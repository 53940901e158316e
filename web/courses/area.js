import { Signal } from '../app/hooks.js';
import { createConfusionLibrary } from './confusion/library.js';
import { createCourseOpener } from './open-course.js';

/**
 * Apart from the courses, because study sessions take their distractors from it.
 * @param {App} app
 */
export function installConfusionLibrary(app) {
  app.confusionLibrary = createConfusionLibrary(new Signal());
}

/** @param {App} app */
export function installCourses(app) {
  const services = courseServices(app);
  const grammar = installGrammar(app, services);
  const formation = installWordFormation(app, services);
  installConfusion(app, services);
  installVocabularyTests(app, services);

  const catalogues = new Map([
    ['grammar', grammar.catalogue],
    ['knowledge', formation.catalogue],
  ]);
  app.courses = {
    openCoursePractice: createCourseOpener({ getState: app.getState, fence: app.fence, catalogues }),
    listCourses: async (kind) => (await catalogues.get(kind)?.courses()) ?? [],
    openLesson: formation.openLesson,
    knowledgeView: () => formation.view,
    loadKnowledgeClassData: formation.loadKnowledgeClassData,
  };
  app.itemStudyJoins.course = app.courses;
}

/**
 * @param {App} app
 * @returns {CourseServices}
 */
function courseServices(app) {
  const { root, getState, getOwnerId, render, navigateTo, toast } = app;
  const { returnTo } = app.navigation;
  /** @type {CourseServices['fallBackTo']} */
  function fallBackTo(route) {
    const emptyRoute = app.state.route;
    queueMicrotask(() => app.state.route === emptyRoute && returnTo(route));
    return null;
  }
  const { refresh } = app.screens;
  return { root, getState, getOwnerId, render, refresh, navigateTo, notify: toast, returnTo, fallBackTo };
}

/**
 * @param {App} app
 * @param {CourseServices} services
 */
function installGrammar(app, services) {
  const core = window.LumaquillGrammarLearning;
  const grammar = LumaquillGrammarLearningController.create({ ...services, core, storage: localStorage });
  app.screens.add('grammar-learning', grammar.renderGrammarLearning);
  app.screens.add('grammar-learning-detail', grammar.renderGrammarLearningDetail);
  app.screens.add('grammar-learning-practice', grammar.renderGrammarLearningPractice);
  app.dispatch.input.add('grammar', grammar.handleInput);
  connectPractice(app, 'grammar', grammar);
  return grammar;
}

/**
 * @param {App} app
 * @param {CourseServices} services
 */
function installConfusion(app, services) {
  const library = app.confusionLibrary;
  const confusion = LumaquillConfusionLearningController.create({
    ...services,
    library,
    storage: localStorage,
    isGuestMode: app.isGuestMode,
  });
  library.changed.add(() => app.state.route === 'confusion' && app.screens.refresh());
  app.screens.add('confusion', confusion.renderConfusion);
  app.navigation.back.add('confusion', confusion.handleBack);
  app.on.beforeRender.add(confusion.reconcile);
  connectPractice(app, 'confusion', confusion);
}

/**
 * @param {App} app
 * @param {'grammar' | 'confusion'} step
 * @param {ReturnType<typeof import('./rounds/controls.js').createControls> & { reset: () => void }} controller
 */
function connectPractice(app, step, { handleClick, handleKeydown, swipe, reset }) {
  app.dispatch.click.add('practice-swipe-guard', swipe.consumeSwipeClick);
  app.dispatch.click.add(step, handleClick);
  app.dispatch.keydown.add(step, handleKeydown);
  document.addEventListener('pointerdown', swipe.gestureStart);
  document.addEventListener('pointerup', swipe.gestureEnd);
  document.addEventListener('pointercancel', swipe.gestureCancel);
  app.on.accountReset.add(reset);
}

/**
 * @param {App} app
 * @param {CourseServices} services
 */
function installWordFormation(app, services) {
  const formation = LumaquillKnowledgeClassController.create({
    ...services,
    core: window.LumaquillKnowledgeClass,
    wordRelations: window.LumaquillWordRelations,
    relations: app.wordRelations,
  });
  app.screens.add('knowledge-class', formation.renderKnowledgeClass);
  app.screens.add('knowledge-class-detail', formation.renderKnowledgeClassDetail);
  app.screens.add('knowledge-class-item', formation.renderKnowledgeClassItem);
  app.screens.add('knowledge-class-quiz', formation.renderKnowledgeClassQuiz);
  app.screens.add('knowledge-class-mixed-quiz', formation.renderKnowledgeClassMixedQuiz);
  app.dispatch.click.add('word-formation', formation.handleClick);
  app.dispatch.keydown.add('word-formation', formation.handleKeydown);
  app.on.beforeRender.add(formation.reconcile);
  app.wordRelations.companions.add(formation.loadKnowledgeClassData);
  return formation;
}

/**
 * @param {App} app
 * @param {CourseServices} services
 */
function installVocabularyTests(app, services) {
  const { cloud, saveState, fence } = app;
  const tests = LumaquillVocabularyTest.create({
    ...services,
    cloud,
    saveState,
    fence,
  });
  app.screens.add('vocabulary-size', tests.renderOverview);
  app.screens.add('vocabulary-test-run', tests.renderRun);
  app.screens.add('vocabulary-test-result', tests.renderResult);
  app.me.fill('vocabulary-test', tests.entryMarkup);
  app.dispatch.click.add('vocabulary-tests', tests.handleClick);
  app.dispatch.change.add('vocabulary-tests', tests.handleChange);

  app.on.navigating.add(tests.followNavigation);
  app.on.afterRender.add((route) => {
    if (route === 'me') tests.load();
    tests.syncTimer(route !== null && !document.hidden);
  });
  app.on.visible.add(() => tests.syncTimer(true));
  app.on.hidden.add(tests.pause);
  window.addEventListener('pagehide', tests.pause);
  app.on.accountReset.add(tests.reset);
}
