// The five word-formation pages: categories, one category, one lesson, and the two kinds of drill.
import { delegate } from '../../lib/delegate.js';
import { closest, find } from '../../lib/dom.js';
import { paint } from '../../lib/html.js';
import { wordRootEquationMarkup } from '../../ui/index.js';
import { viewLoader } from '../course-files.js';
import { toggleFold } from '../fold.js';
import { focusNextStep, repainting, waitingPage } from '../quiz-parts.js';
import { drillPage } from './drill-view.js';
import { categoriesPage, categoryPage, lessonPage } from './views.js';

/** @import { Content } from '../../lib/html.js' */
/** @import { Drill } from './drill-view.js' */

/**
 * @typedef {object} Parts
 * @property {typeof LumaquillKnowledgeClass | undefined} core
 * @property {typeof LumaquillWordRelations | undefined} wordRelations
 * @property {App['wordRelations']} relations
 */

const CATEGORIES = 'knowledge-class';
const CATEGORY = 'knowledge-class-detail';
const LESSON = 'knowledge-class-item';
const SPELLING = 'knowledge-class-quiz';
const MIXED = 'knowledge-class-mixed-quiz';
const ANSWER_FIELD = '.knowledge-quiz-input';

const WAITING = {
  title: '构词规律',
  loading: '正在读取知识点…',
  failed: '构词规律读取失败',
  retryAction: 'retry-knowledge-class',
};

/**
 * @param {DrillQuestion} question
 * @param {string} value
 */
function knowledgeQuizAnswerMatches({ answer }, value) {
  return value.trim().toLowerCase() === answer.toLowerCase();
}

/** @param {CourseServices & Parts} options */
export function create(options) {
  const { root, core, wordRelations, relations, getState, notify, render, refresh } = options;
  const { navigateTo, returnTo, fallBackTo } = options;
  /** @type {import('../course-files.js').LoadView<FormationCourse> & { categoryId: string, itemId: string, expandedGroups: Set<string> }} */
  const view = {
    status: 'idle',
    data: null,
    error: '',
    categoryId: '',
    itemId: '',
    expandedGroups: new Set(),
  };
  /** @type {(Drill & { route: string }) | null} */
  let drill = null;

  // Data that arrive in the background; a repaint under a press would swallow the click.
  const renderIfShowing = () => getState().route.startsWith(CATEGORIES) && refresh();
  const loadKnowledgeClassData = viewLoader(view, {
    read: (force) => core?.load(force) ?? Promise.reject(new Error('构词规律资源未加载')),
    fallbackMessage: '构词规律暂时无法打开',
    onSettled() {
      renderIfShowing();
      relations.changed.emit();
    },
  });

  const knowledgeClassCategories = () => view.data?.categories ?? [];
  const knowledgeClassCategory = () => knowledgeClassCategories().find(({ id }) => id === view.categoryId);
  const knowledgeClassItem = () => knowledgeClassCategory()?.items.find(({ id }) => id === view.itemId);

  /** @returns {import('./views.js').Equations} */
  function equations() {
    const { status, data } = relations.view();
    if (status === 'idle' || status === 'loading') relations.load().then(renderIfShowing);
    return { status, of: (word) => wordRootEquationMarkup(word, wordRelations?.getEntry(data, word)?.roots) };
  }

  /** @param {string} categoryId */
  function openCategory(categoryId) {
    view.categoryId = categoryId;
    view.expandedGroups.clear();
    navigateTo(CATEGORY);
  }

  /**
   * @param {string} categoryId
   * @param {string} itemId
   */
  function openLesson(categoryId, itemId) {
    Object.assign(view, { categoryId, itemId });
    navigateTo(LESSON);
  }

  /**
   * @param {string} route
   * @param {{ title: string, quiz: DrillQuestion[] } | undefined} source
   */
  function startDrill(route, source) {
    if (!source?.quiz.length) return notify('当前没有可练习的题目');
    drill = { route, title: source.title, questions: source.quiz, index: 0, correctCount: 0, answer: null };
    navigateTo(route);
    return focusNextStep(root);
  }

  /** @param {HTMLElement} button */
  function startKnowledgeMixedQuiz({ dataset }) {
    const category = knowledgeClassCategory();
    const group = category?.groups.find(({ id }) => id === dataset.knowledgeGroup);
    startDrill(MIXED, dataset.knowledgeQuizScope === 'group' ? group : category);
  }

  /** @param {string} value */
  function answerWith(value) {
    if (!drill || drill.answer) return;
    const correct = knowledgeQuizAnswerMatches(drill.questions[drill.index], value);
    drill.answer = { value, correct };
    if (correct) drill.correctCount += 1;
    render();
    focusNextStep(root);
  }

  function submitSpelling() {
    const { value } = /** @type {HTMLInputElement} */ (find(root, ANSWER_FIELD));
    if (value.trim()) answerWith(value);
    else notify('请先输入拼写');
  }

  function nextQuestion() {
    if (!drill?.answer) return;
    const { route, questions, index, correctCount } = drill;
    if (index + 1 < questions.length) {
      drill = { ...drill, index: index + 1, answer: null };
      render();
      focusNextStep(root);
    } else {
      returnTo(route === SPELLING ? LESSON : CATEGORY);
      notify(`练习完成：${correctCount}/${questions.length}`);
    }
  }

  /** @param {(course: FormationCourse) => Content} markup */
  const whenLoaded = (markup) => () => {
    if (view.status === 'idle') loadKnowledgeClassData();
    paint(root, view.status === 'ready' && view.data ? markup(view.data) : waitingPage(view, WAITING));
  };

  /** @param {(category: FormationCategory) => Content} markup */
  const inCategory = (markup) =>
    whenLoaded(() => {
      const category = knowledgeClassCategory();
      return category ? markup(category) : fallBackTo(CATEGORIES);
    });

  /** @param {string} origin where to go when there is no drill */
  const drillRenderer = (origin) =>
    inCategory(() => (drill ? drillPage(drill, equations()) : fallBackTo(origin)));

  const thenRender = repainting(render);

  return {
    view,
    loadKnowledgeClassData,
    openLesson,

    renderKnowledgeClass: whenLoaded(categoriesPage),
    renderKnowledgeClassDetail: inCategory((category) => categoryPage(category, view.expandedGroups)),
    renderKnowledgeClassItem: inCategory((category) => {
      const lesson = knowledgeClassItem();
      return lesson ? lessonPage(category, lesson, equations()) : fallBackTo(CATEGORY);
    }),
    renderKnowledgeClassQuiz: drillRenderer(LESSON),
    renderKnowledgeClassMixedQuiz: drillRenderer(CATEGORY),

    handleClick: delegate({
      '[data-knowledge-category]': ({ dataset }) => openCategory(dataset.knowledgeCategory),
      '[data-knowledge-group-toggle]': thenRender((data) =>
        toggleFold(view.expandedGroups, data.knowledgeGroupToggle),
      ),
      '[data-knowledge-item]': ({ dataset }) => openLesson(view.categoryId, dataset.knowledgeItem),
      '[data-knowledge-option]': ({ dataset }) => answerWith(dataset.knowledgeOption),
      '[data-action="knowledge-start-quiz"]': () => startDrill(SPELLING, knowledgeClassItem()),
      '[data-action="knowledge-start-mixed-quiz"]': startKnowledgeMixedQuiz,
      '[data-action="knowledge-submit-spelling"]': submitSpelling,
      '[data-action="knowledge-next-quiz"]': nextQuestion,
      '[data-action="retry-knowledge-class"]': thenRender(() => loadKnowledgeClassData(true)),
      '[data-action="retry-knowledge-example-roots"]': thenRender(() => relations.load(true)),
    }),

    /** @param {KeyboardEvent} event */
    handleKeydown(event) {
      if (event.key !== 'Enter' || !drill) return false;
      const submits = Boolean(closest(event.target, ANSWER_FIELD));
      // A key that is held down must not carry the learner through the drill.
      if (submits || event.repeat) event.preventDefault();
      if (submits && !event.repeat) submitSpelling();
      return submits;
    },

    /** Leaving a drill discards it. */
    reconcile: () => void (drill?.route !== getState().route && (drill = null)),

    /** @type {import('../open-course.js').Catalogue} */
    catalogue: {
      async courses() {
        const course = await loadKnowledgeClassData();
        if (!course) throw new Error(view.error);
        return course.categories.flatMap(({ id: categoryId, title: categoryTitle, items }) =>
          items.map((lesson) => ({
            ...lesson,
            categoryId,
            categoryTitle,
            questionCount: lesson.quiz.length,
          })),
        );
      },
      open({ id, categoryId = '' }, practise) {
        Object.assign(view, { categoryId, itemId: id });
        if (practise) startDrill(SPELLING, knowledgeClassItem());
        else navigateTo(LESSON);
        return practise ? SPELLING : LESSON;
      },
    },
  };
}
